// Byte-order helpers: single values and 3-vectors moved between memory and
// an open C stream one byte at a time, in an explicit byte order.
//
// The 32-bit and float readers are the only members that report end of file
// (1 when all bytes were read, 0 otherwise). Doubles are stored big-endian.
#pragma once

#include <cstdint>
#include <cstdio>

void read_le_u16(uint16_t* value, FILE* stream);
inline void read_le_i16(int16_t* value, FILE* stream) {
    read_le_u16(reinterpret_cast<uint16_t*>(value), stream);
}
// Big-endian 16-bit read for the native knot file; 1 when both bytes were
// read, else 0 with the destination unchanged.
int read_be_u16(uint16_t* value, FILE* stream);
void write_be_u16(const uint16_t* value, FILE* stream);
void write_le_u16(const uint16_t* value, FILE* stream);
inline void write_le_i16(const int16_t* value, FILE* stream) {
    write_le_u16(reinterpret_cast<const uint16_t*>(value), stream);
}

int read_be_u32(uint32_t* value, FILE* stream);
int read_le_u32(uint32_t* value, FILE* stream);
inline int read_le_i32(int32_t* value, FILE* stream) {
    return read_le_u32(reinterpret_cast<uint32_t*>(value), stream);
}
int read_be_f32(float* value, FILE* stream);
int read_le_f32(float* value, FILE* stream);
int read_be_f32_to_double(double* value, FILE* stream);
void read_be_vec3f(float* values, FILE* stream);
void read_be_vec3f_as_double(double* values, FILE* stream);

void write_be_u32(const uint32_t* value, FILE* stream);
void write_be_f32(const float* value, FILE* stream);
void write_le_u32(const uint32_t* value, FILE* stream);
inline void write_le_i32(const int32_t* value, FILE* stream) {
    write_le_u32(reinterpret_cast<const uint32_t*>(value), stream);
}
void write_le_f32(const float* value, FILE* stream);
void write_be_vec3f(const float* values, FILE* stream);
void write_le_vec3f(const float* values, FILE* stream);
void write_be_f32_from_double(const double* value, FILE* stream);
void write_be_vec3d_as_f32(const double* values, FILE* stream);

// Reads a big-endian double; 1 when all eight bytes were read, else 0 with
// the destination unchanged. The vector form does not report.
int read_be_f64(double* value, FILE* stream);
void write_be_f64(const double* value, FILE* stream);
void read_be_vec3d(double* values, FILE* stream);
void write_be_vec3d(const double* values, FILE* stream);

void skip_bytes(FILE* stream, long count);
int host_is_little_endian();
