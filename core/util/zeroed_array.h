// Large arrays of doubles that start as zeros without a pass that writes
// them: the pages come from the system zeroed when they are first touched,
// in huge pages where the system gives them, so that a buffer of a hundred
// megabytes costs a few page faults instead of a memset and tens of
// thousands of faults. The mesh writers' control nets are such buffers.
#pragma once

#include <cstddef>

class ZeroedArray {
public:
    ZeroedArray() = default;
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    ~ZeroedArray() { release(); }

    // N zeros in place of the old contents; throws std::bad_alloc.
    void assign_zeros(size_t n);
    void release();   // empty, its memory given back

    double* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    double& operator[](size_t i) const { return data_[i]; }

private:
    double* data_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;   // bytes mapped
};
