#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz input read as a byte stream and the points to cut it at, shared by
// the framing targets: the first byte gives how many cut lengths follow (up
// to 15), one byte each; the rest is the stream.
class CutStream
{
public:
    // The stream's NUL-terminated frames, each decoded on its own.
    struct Frames
    {
        std::vector<std::string> names;
        // Bytes after the last NUL.
        size_t tail = 0;
        // A frame fails to decode alone; `names` stops before it.
        bool undecodable = false;
    };

    // False when the input is too short to hold its cut lengths.
    bool parse(const uint8_t* data, size_t size);

    const std::string& bytes() const { return stream; }
    // Length of the next chunk: the cut lengths in turn, each taken as 1 to
    // 64 bytes so the stream always advances; without cuts, all of it.
    size_t nextStep();
    Frames frames() const;

private:
    std::vector<size_t> cuts;
    size_t cut = 0;
    std::string stream;
};
