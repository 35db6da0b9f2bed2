/*
 * Holds a spare block that AllocateProgramMemory releases to retry a failed request once. The
 * reserve constructed last is the current one, and it stays low until Take succeeds again.
 */
#include "memory_reserve.h"

#include "platform.h"

namespace {
MemoryReserve* currentReserve = nullptr;
}

MemoryReserve::MemoryReserve(std::size_t size) : size_(size) {
    Take();
    currentReserve = this;
}

MemoryReserve::~MemoryReserve() {
    GiveUp();
    // A reserve constructed later may have replaced this one, and it must stay current.
    if (currentReserve == this) {
        currentReserve = nullptr;
    }
}

bool MemoryReserve::Take() {
    if (block_ == nullptr) {
        block_ = platform::AllocateMemory(size_);
    }
    return block_ != nullptr;
}

void MemoryReserve::GiveUp() {
    platform::ReleaseMemory(block_);
    block_ = nullptr;
}

void* AllocateProgramMemory(std::size_t size) {
    void* block = platform::AllocateMemory(size);
    if (block == nullptr && currentReserve != nullptr && !currentReserve->IsLow()) {
        currentReserve->GiveUp();
        block = platform::AllocateMemory(size);
    }
    return block;
}

void ReleaseProgramMemory(void* block) {
    platform::ReleaseMemory(block);
}
