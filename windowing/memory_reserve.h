#pragma once

#include <cstddef>

// A block of memory that the program holds back while memory is plentiful.
// When a request for memory cannot be met, the block is given up so that the
// request can be retried; from then on memory counts as low until the block
// can be taken again.
class MemoryReserve {
public:
    // Takes the block of size bytes (if it can be had) and makes this the
    // program's current reserve.
    explicit MemoryReserve(std::size_t size);
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;
    ~MemoryReserve();

    // Takes the block again if it was given up; true when it is held.
    bool Take();
    void GiveUp();
    bool IsLow() const { return block_ == nullptr; }

private:
    std::size_t size_;
    void* block_ = nullptr;
};

// Allocates from the platform's memory. When the request cannot be met, the
// current reserve is given up and the request tried once more; none when it
// still cannot be met.
void* AllocateProgramMemory(std::size_t size);
void ReleaseProgramMemory(void* block);
