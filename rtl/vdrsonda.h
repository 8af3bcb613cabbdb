// Temporary timeline probes (ZENTILO_SONDAS=1).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>
inline void SONDA(const char* q) {
    // Read once, on the first call. Only whether ZENTILO_SONDAS exists counts, not its value.
    static const bool on = std::getenv("ZENTILO_SONDAS") != nullptr;
    if (!on)
        return;
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Prints milliseconds of the monotonic clock with three decimals, then the kernel thread id.
    std::fprintf(stderr, "SONDA %.3f %ld %s\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6,
                 static_cast<long>(syscall(SYS_gettid)), q);
}
