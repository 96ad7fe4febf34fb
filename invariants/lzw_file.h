// LZW code streams and the LZWE file that carries one.
//
// The stream: variable-width LZW codes of 9 to 12 bits, packed least
// significant bit first, without clear or end codes. The dictionary starts
// with the 256 byte values, gains one entry per code after the first of a
// run, widens the codes when it reaches 512, 1024 and 2048 entries and
// starts again from the byte values when it reaches 4096 (the code after a
// restart is a 9-bit literal).
//
// The LZWE file: "LZWE", the uncompressed size in bytes and the stream's
// size in bits (unsigned 32-bit little-endian each), then the stream.
//
// The program only reads such files; `lzw_encode` is the exact inverse of
// the decoder, used by the tool that makes the installed data files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The largest uncompressed size `read_lzwe_file` accepts.
constexpr uint32_t kLzweSizeCap = 64u << 20;

// Decodes BYTES (BITS of them used) into OUT of CAPACITY bytes; the number
// of bytes written, or -1 after a malformed stream, which is reported on
// standard error as "LZW encoder/decoder error: ...".
int32_t lzw_decode(const uint8_t* stream, int32_t bytes, int32_t bits, uint8_t* out, int32_t capacity);

// The code stream of DATA and its bit count (longest match, one entry per
// code, the decoder's widths and restarts).
std::vector<uint8_t> lzw_encode(const std::vector<uint8_t>& data, uint32_t* bits);

// The whole LZWE file of DATA.
std::vector<uint8_t> lzwe_file_bytes(const std::vector<uint8_t>& data);

// Reads and decodes the LZWE file PATH (opened directly by name); the
// content, with its size in *SIZE when given, or nothing after a report
// through the message output. VERBOSE adds the progress reports.
std::optional<std::vector<uint8_t>> read_lzwe_file(const std::string& path, uint32_t* size, bool verbose);
