#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text of at most 255 8-bit characters whose length is kept in a leading
// byte. Characters are indexed from 1 to Length(); position 0 is the length.
// Every validator takes and gives its text in this form.
class ShortString {
public:
    static constexpr std::size_t MaxLength = 255;

    ShortString() : bytes_{} {}

    // Takes at most MaxLength characters of the text; the rest is cut off.
    explicit ShortString(std::string_view text);

    // Reads NUL-terminated text, at most maxLength (and never more than
    // MaxLength) characters of it. Only the text's own characters are
    // written: the spare room after them is left as the storage held it
    // (the edit field reads every text it checks this way). One pass that
    // copies each character and stops at the NUL or the limit, inline: it
    // reads nothing past either, and the short texts a field holds cost no
    // call to measure their length and another to copy them.
    static ShortString FromCString(const char* text, std::size_t maxLength = MaxLength) {
        const std::size_t limit = maxLength < MaxLength ? maxLength : MaxLength;
        ShortString read{Unfilled{}};
        char* const characters = read.bytes_.data() + 1;
        std::size_t length = 0;
        // Four characters a step while the limit leaves room for four: one
        // test of the limit for four, and each character tested for the
        // NUL before the next is read. A NUL ends the step with length at
        // it, where the loop after it stops at once.
        while (length + 4 <= limit) {
            if (text[length] == '\0') {
                break;
            }
            characters[length] = text[length];
            if (text[length + 1] == '\0') {
                length += 1;
                break;
            }
            characters[length + 1] = text[length + 1];
            if (text[length + 2] == '\0') {
                length += 2;
                break;
            }
            characters[length + 2] = text[length + 2];
            if (text[length + 3] == '\0') {
                length += 3;
                break;
            }
            characters[length + 3] = text[length + 3];
            length += 4;
        }
        while (length < limit && text[length] != '\0') {
            characters[length] = text[length];
            ++length;
        }
        read.bytes_[0] = static_cast<char>(length);
        return read;
    }

    std::size_t Length() const { return static_cast<unsigned char>(bytes_[0]); }
    bool Empty() const { return Length() == 0; }

    // Sets the length, cut to MaxLength. Characters that become part of the
    // text keep whatever the buffer held at those positions.
    void SetLength(std::size_t length) {
        bytes_[0] = static_cast<char>(length < MaxLength ? length : MaxLength);
    }

    // Appends one character; returns false, changing nothing, when the text
    // already holds MaxLength characters.
    bool Append(char character);

    // The character at position 1 to MaxLength (positions past Length() are
    // the buffer's spare room).
    char& operator[](std::size_t position) {
        assert(position >= 1 && position <= MaxLength);
        return bytes_[position];
    }
    char operator[](std::size_t position) const {
        assert(position >= 1 && position <= MaxLength);
        return bytes_[position];
    }

    std::string_view View() const { return {bytes_.data() + 1, Length()}; }
    std::string ToString() const { return std::string(View()); }

    // Writes the text NUL-terminated into buffer, cut to bufferSize - 1
    // characters; writes nothing when bufferSize is 0.
    void CopyTo(char* buffer, std::size_t bufferSize) const;

    friend bool operator==(const ShortString& a, const ShortString& b) {
        return a.View() == b.View();
    }

private:
    struct Unfilled {};
    // The length and the characters are for the caller to write.
    explicit ShortString(Unfilled /*unused*/) {}

    // Cleared by the other constructors.
    std::array<char, MaxLength + 1> bytes_;
};
