#include "core/util/zeroed_array.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

// A fresh anonymous mapping reads as zeros. One of a huge page or more is
// laid on huge-page bounds and rounded up to whole huge pages, so that every
// one of its pages can be huge; a system without them, or one that refuses
// the advice, gives ordinary pages, zeroed just the same.
void ZeroedArray::assign_zeros(size_t n) {
    release();
    if (n == 0) return;
    if (n > (~size_t{0} - 2 * kHugePage) / sizeof(double)) throw std::bad_alloc();
    size_t bytes = n * sizeof(double);
    const bool huge = bytes >= kHugePage;
    if (huge) bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    const size_t asked = huge ? bytes + kHugePage : bytes;
    void* p = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(p);
    if (huge) {
        // The slack before the first bound and after the last goes back.
        const uintptr_t at = reinterpret_cast<uintptr_t>(start);
        char* aligned = start + ((kHugePage - at % kHugePage) % kHugePage);
        if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
        const size_t tail = asked - static_cast<size_t>(aligned - start) - bytes;
        if (tail > 0) munmap(aligned + bytes, tail);
        start = aligned;
#ifdef MADV_HUGEPAGE
        madvise(start, bytes, MADV_HUGEPAGE);
#endif
    }
    data_ = reinterpret_cast<double*>(start);
    size_ = n;
    mapped_ = bytes;
}

void ZeroedArray::release() {
    if (data_) munmap(data_, mapped_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}
