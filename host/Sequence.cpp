#include "host/Sequence.h"

#include <cstdio>
#include <exception>

namespace host {

void Sequence::promise_type::unhandled_exception() {
    // Game code does not throw; an escaped exception is a programming error.
    std::fputs("a timed sequence threw an exception\n", stderr);
    std::terminate();
}

}  // namespace host
