// zelt_confined [--fanotify-only] [--] <program> [<argument>...]
//
// Runs <program> under the system-call filter a container's runtime gives a process without
// privileges, as far as the tests meet it: fanotify (the file watch that tells processes apart),
// namespaces, mounts, perf events and BPF are refused with EPERM, and clone3 with ENOSYS, so that
// the C library falls back to clone, whose namespace flags are refused. With --fanotify-only,
// fanotify_init alone is refused. The filter needs no privilege (no new ones are taken after it)
// and goes to every child, so a test program runs here as it would in such a container.
#include "TerminateHandler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)
constexpr unsigned ownArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned ownArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no system-call architecture for this machine"
#endif

sock_filter statement(unsigned short code, unsigned value)
{
    return BPF_STMT(code, value);
}

sock_filter jump(unsigned short code, unsigned value, unsigned char ifTrue, unsigned char ifFalse)
{
    return BPF_JUMP(code, value, ifTrue, ifFalse);
}

/// Appends: the call numbered \a call answers \a answer.
void refuse(std::vector<sock_filter>& program, long call, unsigned answer)
{
    program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
    program.push_back(statement(BPF_RET | BPF_K, answer));
}

} // namespace

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    int first = 1;
    bool fanotifyOnly = false;
    if (first < argc && std::strcmp(argv[first], "--fanotify-only") == 0) {
        fanotifyOnly = true;
        ++first;
    }
    if (first < argc && std::strcmp(argv[first], "--") == 0)
        ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--fanotify-only] [--] <program> [<argument>...]\n", argv[0]);
        return 2;
    }
    const unsigned eperm = SECCOMP_RET_ERRNO | EPERM;
    std::vector<sock_filter> program {
        // Another architecture's calls have other numbers: they are let through as they are.
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jump(BPF_JMP | BPF_JEQ | BPF_K, ownArchitecture, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    refuse(program, SYS_fanotify_init, eperm);
    if (!fanotifyOnly) {
        for (const long call :
             {long(SYS_fanotify_mark), long(SYS_unshare), long(SYS_setns), long(SYS_mount), long(SYS_umount2),
              long(SYS_pivot_root), long(SYS_perf_event_open), long(SYS_bpf), long(SYS_open_by_handle_at)})
            refuse(program, call, eperm);
#ifdef SYS_clone3
        refuse(program, SYS_clone3, SECCOMP_RET_ERRNO | ENOSYS);
#endif
        // clone with a namespace flag in its flags, the first argument (its low word here).
        const unsigned namespaces
            = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
        program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3));
        program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
        program.push_back(jump(BPF_JMP | BPF_JSET | BPF_K, namespaces, 0, 1));
        program.push_back(statement(BPF_RET | BPF_K, eperm));
    }
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter {static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        std::fprintf(stderr, "%s: no system-call filter: %s\n", argv[0], std::strerror(errno));
        return 2;
    }
    execvp(argv[first], argv + first);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[first], std::strerror(errno));
    return 127;
}
