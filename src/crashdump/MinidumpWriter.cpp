#include "MinidumpWriter.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <elf.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace crashdump::detail {

namespace {

// Minidump constants of the open format (little-endian, structures packed to 4 bytes).
constexpr std::uint32_t kSignature = 0x504d444d; // "MDMP"
constexpr std::uint32_t kVersion = 0xa793;
constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kMemoryListStream = 5;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kSystemInfoStream = 7;
constexpr std::uint32_t kMiscInfoStream = 15;
constexpr std::uint32_t kLinuxProcStatusStream = 0x47670004;
constexpr std::uint32_t kLinuxCmdLineStream = 0x47670006;
constexpr std::uint32_t kLinuxAuxvStream = 0x47670008;
constexpr std::uint32_t kLinuxMapsStream = 0x47670009;
constexpr std::uint32_t kPlatformLinux = 0x8201;
constexpr std::uint16_t kArchitectureAmd64 = 9;
constexpr std::uint16_t kArchitectureUnknown = 0xffff;
constexpr std::uint32_t kContextAmd64Full = 0x0010000b; // control, integer, floating point
constexpr std::size_t kContextAmd64Size = 1232;
constexpr std::uint32_t kCodeViewElf = 0x4270454c; // "BpEL": an ELF build-id follows
constexpr std::uint32_t kMiscProcessId = 1;
constexpr std::size_t kMaxStreams = 12;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDirectoryEntrySize = 12;
constexpr std::size_t kThreadEntrySize = 48;
constexpr std::size_t kModuleEntrySize = 108;

constexpr std::size_t kMapsBufferSize = 4 * 1024 * 1024;
constexpr std::size_t kMaxModules = 4096;
constexpr std::size_t kMaxThreads = 1024;
constexpr std::size_t kMaxStack = 256 * 1024;
constexpr std::size_t kMaxBuildId = 64;
constexpr std::uint64_t kRedZone = 128;

char* g_maps = nullptr; // working buffer for the process's maps, reserved by prepareMinidumpWriter()
int g_processors = 0;
unsigned char g_chunk[64 * 1024]; // copying buffer of the one dump that is written at a time

struct Module
{
    std::uint64_t start;
    std::uint64_t end;
    std::uint32_t nameOffset; // into g_maps
    std::uint32_t nameLength;
    bool fromFileStart; // its first mapping starts at offset 0, so it begins with its ELF header
    std::uint32_t nameRva;
    std::uint32_t codeViewRva;
    std::uint32_t codeViewSize;
};
Module g_modules[kMaxModules];

struct Thread
{
    pid_t id;
    bool stopped; // stopped by the dump helper, which lets it go again
    std::uint64_t sp;
    std::uint32_t contextRva;
    std::uint32_t contextSize;
    std::uint64_t stackStart;
    std::uint32_t stackSize;
    std::uint32_t stackRva;
};
Thread g_threads[kMaxThreads];

/// What the dump helper needs of the crashing process; set before the helper is cloned.
struct HelperJob
{
    int fd;
    int go; // read end of the pipe that tells the helper that it may attach
    pid_t process;
    const CrashInfo* info;
};
HelperJob g_job;

void put16(unsigned char* at, std::uint16_t v)
{
    std::memcpy(at, &v, sizeof v);
}
void put32(unsigned char* at, std::uint32_t v)
{
    std::memcpy(at, &v, sizeof v);
}
void put64(unsigned char* at, std::uint64_t v)
{
    std::memcpy(at, &v, sizeof v);
}

/// Copies memory of \a process without touching it directly: an address that is not mapped
/// fails instead of faulting. Where the process may not be read, the helper's own copy of its
/// memory (as it was when the helper was cloned) serves. False when not all of it could be read.
bool readMemory(pid_t process, std::uint64_t address, void* to, std::size_t size)
{
    iovec local {to, size};
    iovec remote {reinterpret_cast<void*>(address), size};
    if (process_vm_readv(process, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size))
        return true;
    const auto self = static_cast<pid_t>(syscall(SYS_getpid));
    return self != process && process_vm_readv(self, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

/// Appends to the dump file, tracking the offset of the next byte; the first failure sticks.
class DumpFile
{
public:
    explicit DumpFile(int fd)
        : m_fd(fd)
    {
    }

    void seek(std::uint32_t position) { m_position = position; }
    bool ok() const { return m_ok; }

    /// Writes \a size bytes at the current offset, 8-aligned, and returns the offset written to.
    std::uint32_t append(const void* data, std::size_t size)
    {
        align();
        const std::uint32_t rva = m_position;
        appendPacked(data, size);
        return rva;
    }

    /// Writes \a size bytes right after the previous ones, without alignment.
    void appendPacked(const void* data, std::size_t size)
    {
        writeAt(m_position, data, size);
        m_position += static_cast<std::uint32_t>(size);
    }

    /// Copies \a size bytes of \a process's memory from \a address, 8-aligned; what cannot be
    /// read is written as zeros, so that the range keeps its size.
    std::uint32_t appendMemory(pid_t process, std::uint64_t address, std::size_t size)
    {
        const std::uint32_t rva = append(nullptr, 0);
        for (std::size_t done = 0; done < size;) {
            const std::size_t part = size - done < sizeof g_chunk ? size - done : sizeof g_chunk;
            if (!readMemory(process, address + done, g_chunk, part))
                std::memset(g_chunk, 0, part);
            appendPacked(g_chunk, part);
            done += part;
        }
        return rva;
    }

    /// Copies the file \a path, 8-aligned; false when it cannot be opened.
    bool appendFile(const char* path, std::uint32_t& rva, std::uint32_t& size)
    {
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        rva = append(nullptr, 0);
        size = 0;
        for (;;) {
            const ssize_t n = read(fd, g_chunk, sizeof g_chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            appendPacked(g_chunk, static_cast<std::size_t>(n));
            size += static_cast<std::uint32_t>(n);
        }
        close(fd);
        return true;
    }

    void writeAt(std::uint32_t offset, const void* data, std::size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        std::size_t done = 0;
        while (m_ok && done < size) {
            const ssize_t n = pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ok = false;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }

private:
    void align()
    {
        static const char zeros[8] = {};
        const std::uint32_t pad = (8 - (m_position & 7)) & 7;
        if (pad) {
            writeAt(m_position, zeros, pad);
            m_position += pad;
        }
    }

    int m_fd;
    std::uint32_t m_position = 0;
    bool m_ok = true;
};

/// A minidump string: byte length, then UTF-16 code units (the text is taken as Latin-1) and a
/// terminating zero that the length does not count.
std::uint32_t appendString(DumpFile& file, const char* text, std::size_t length)
{
    unsigned char prefix[4];
    put32(prefix, static_cast<std::uint32_t>(length * 2));
    const std::uint32_t rva = file.append(prefix, sizeof prefix);
    unsigned char chunk[256];
    std::size_t used = 0;
    for (std::size_t i = 0; i <= length; ++i) {
        put16(chunk + used, i < length ? static_cast<unsigned char>(text[i]) : 0);
        used += 2;
        if (used == sizeof chunk || i == length) {
            file.appendPacked(chunk, used);
            used = 0;
        }
    }
    return rva;
}

std::size_t appendNumber(char* to, std::size_t used, std::size_t capacity, std::uint64_t value)
{
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    char text[24];
    for (std::size_t i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = '\0';
    return appendText(to, used, capacity, text);
}

/// "/proc/<process>/<name>".
void procPath(char* path, std::size_t capacity, pid_t process, const char* name)
{
    std::size_t length = appendText(path, 0, capacity, "/proc/");
    length = appendNumber(path, length, capacity, static_cast<std::uint64_t>(process));
    length = appendText(path, length, capacity, "/");
    appendText(path, length, capacity, name);
}

std::size_t readMaps(pid_t process)
{
    char path[64];
    procPath(path, sizeof path, process, "maps");
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC); // the helper's copy has the same mappings
    if (fd < 0)
        return 0;
    std::size_t size = 0;
    while (size < kMapsBufferSize - 1) {
        const ssize_t n = read(fd, g_maps + size, kMapsBufferSize - 1 - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    close(fd);
    g_maps[size] = '\0';
    return size;
}

std::uint64_t parseHex(const char*& p, const char* end)
{
    std::uint64_t value = 0;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<std::uint64_t>(c - 'a' + 10);
        else
            break;
    }
    return value;
}

const char* skipField(const char* p, const char* end)
{
    while (p < end && *p != ' ')
        ++p;
    while (p < end && *p == ' ')
        ++p;
    return p;
}

/// One line of the maps text: its address range, file offset and path (empty for none).
struct Mapping
{
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t offset;
    const char* path;
    std::size_t pathLength;
};

/// Parses the line at \a p and moves \a p to the next one.
Mapping nextMapping(const char*& p, const char* end)
{
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n')
        ++lineEnd;
    Mapping mapping {};
    const char* q = p;
    mapping.start = parseHex(q, lineEnd);
    if (q < lineEnd && *q == '-')
        ++q;
    mapping.end = parseHex(q, lineEnd);
    // Fields: range, permissions, offset, device, inode, path.
    q = skipField(q, lineEnd);
    q = skipField(q, lineEnd);
    mapping.offset = parseHex(q, lineEnd);
    for (int field = 0; field < 3; ++field)
        q = skipField(q, lineEnd);
    mapping.path = q;
    mapping.pathLength = static_cast<std::size_t>(lineEnd - q);
    p = lineEnd + 1;
    return mapping;
}

/// Groups the file-backed mappings into modules, one per consecutive run of one path.
std::size_t parseModules(std::size_t size)
{
    std::size_t count = 0;
    const char* p = g_maps;
    const char* const end = g_maps + size;
    while (p < end) {
        const Mapping mapping = nextMapping(p, end);
        if (mapping.pathLength == 0 || *mapping.path != '/')
            continue;
        const auto nameOffset = static_cast<std::uint32_t>(mapping.path - g_maps);
        const auto nameLength = static_cast<std::uint32_t>(mapping.pathLength);
        Module* last = count ? &g_modules[count - 1] : nullptr;
        if (last && last->nameLength == nameLength
            && std::memcmp(g_maps + last->nameOffset, mapping.path, nameLength) == 0) {
            last->end = mapping.end;
        } else if (count < kMaxModules) {
            g_modules[count++]
                = Module {mapping.start, mapping.end, nameOffset, nameLength, mapping.offset == 0, 0, 0, 0};
        }
    }
    return count;
}

/// The mapping that holds \a address; false when none does.
bool findMapping(std::size_t size, std::uint64_t address, std::uint64_t& start, std::uint64_t& stop)
{
    const char* p = g_maps;
    const char* const end = g_maps + size;
    while (p < end) {
        const Mapping mapping = nextMapping(p, end);
        if (address >= mapping.start && address < mapping.end) {
            start = mapping.start;
            stop = mapping.end;
            return true;
        }
    }
    return false;
}

/// Finds the GNU build-id note of the ELF image loaded at \a base, read from \a process.
/// Returns its length (0 when there is none).
std::size_t readBuildId(pid_t process, std::uint64_t base, std::uint64_t limit, unsigned char* id)
{
    Elf64_Ehdr header;
    if (!readMemory(process, base, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr))
        return 0;
    // The first loadable segment starts at the image's base: that gives the load bias.
    std::uint64_t bias = 0;
    bool biasKnown = false;
    for (unsigned pass = 0; pass < 2; ++pass) {
        for (unsigned i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment;
            if (!readMemory(process, base + header.e_phoff + i * sizeof segment, &segment, sizeof segment))
                return 0;
            if (pass == 0 && segment.p_type == PT_LOAD && !biasKnown) {
                bias = base - (segment.p_vaddr & ~static_cast<std::uint64_t>(0xfff));
                biasKnown = true;
            }
            if (pass == 0 || segment.p_type != PT_NOTE || !biasKnown)
                continue;
            const std::uint64_t notes = bias + segment.p_vaddr;
            if (notes < base || notes + segment.p_memsz > limit)
                continue;
            std::uint64_t at = notes;
            while (at + sizeof(Elf64_Nhdr) <= notes + segment.p_memsz) {
                Elf64_Nhdr note;
                if (!readMemory(process, at, &note, sizeof note))
                    break;
                const std::uint64_t name = at + sizeof note;
                const std::uint64_t desc = name + ((note.n_namesz + 3u) & ~3u);
                char owner[4] = {};
                if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && readMemory(process, name, owner, 4)
                    && std::memcmp(owner, "GNU", 4) == 0 && note.n_descsz > 0 && note.n_descsz <= kMaxBuildId
                    && readMemory(process, desc, id, note.n_descsz))
                    return note.n_descsz;
                at = desc + ((note.n_descsz + 3u) & ~3u);
            }
        }
    }
    return 0;
}

/// The minidump's amd64 context from the general registers (in the context's order rax, rcx,
/// rdx, rbx, rsp, rbp, rsi, rdi, r8..r15, rip), the flags, the segments and the FXSAVE area.
void fillContext(unsigned char* ctx, const std::uint64_t* registers, std::uint32_t flags, std::uint16_t cs,
                 std::uint16_t fs, std::uint16_t gs, std::uint16_t ss, const void* fxsave)
{
    std::memset(ctx, 0, kContextAmd64Size);
    put32(ctx + 48, kContextAmd64Full);
    put16(ctx + 56, cs);
    put16(ctx + 62, fs);
    put16(ctx + 64, gs);
    put16(ctx + 66, ss);
    put32(ctx + 68, flags);
    for (std::size_t i = 0; i < 17; ++i)
        put64(ctx + 120 + 8 * i, registers[i]);
    if (fxsave) {
        std::memcpy(ctx + 256, fxsave, 512);
        std::memcpy(ctx + 52, static_cast<const unsigned char*>(fxsave) + 24, 4); // mxcsr
    }
}

/// Writes the context of the thread that the signal context describes; false without one.
bool contextFromSignal(unsigned char* ctx, const ucontext_t* uc, std::uint64_t& sp)
{
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    const int order[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI, REG_R8,
                         REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
    std::uint64_t registers[17];
    for (std::size_t i = 0; i < 17; ++i)
        registers[i] = static_cast<std::uint64_t>(g[order[i]]);
    const auto csgsfs = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    fillContext(ctx, registers, static_cast<std::uint32_t>(g[REG_EFL]), static_cast<std::uint16_t>(csgsfs & 0xffff),
                static_cast<std::uint16_t>((csgsfs >> 32) & 0xffff),
                static_cast<std::uint16_t>((csgsfs >> 16) & 0xffff),
                static_cast<std::uint16_t>((csgsfs >> 48) & 0xffff), uc->uc_mcontext.fpregs);
    sp = registers[4];
    return true;
#else
    (void)ctx;
    (void)uc;
    sp = 0;
    return false;
#endif
}

/// Writes the context of the stopped thread \a thread, read with ptrace; false when it could not be.
bool contextFromPtrace(unsigned char* ctx, pid_t thread, std::uint64_t& sp)
{
#if defined(__x86_64__)
    user_regs_struct r {};
    user_fpregs_struct fp {};
    if (syscall(SYS_ptrace, PTRACE_GETREGS, thread, nullptr, &r) != 0)
        return false;
    const bool haveFp = syscall(SYS_ptrace, PTRACE_GETFPREGS, thread, nullptr, &fp) == 0;
    const std::uint64_t registers[17] = {r.rax, r.rcx, r.rdx, r.rbx, r.rsp, r.rbp, r.rsi, r.rdi, r.r8,
                                         r.r9,  r.r10, r.r11, r.r12, r.r13, r.r14, r.r15, r.rip};
    fillContext(ctx, registers, static_cast<std::uint32_t>(r.eflags), static_cast<std::uint16_t>(r.cs),
                static_cast<std::uint16_t>(r.fs), static_cast<std::uint16_t>(r.gs), static_cast<std::uint16_t>(r.ss),
                haveFp ? &fp : nullptr);
    sp = r.rsp;
    return true;
#else
    (void)ctx;
    (void)thread;
    sp = 0;
    return false;
#endif
}

/// Stops \a thread for the helper: attached without a signal of its own, then interrupted.
bool stopThread(pid_t thread)
{
    if (syscall(SYS_ptrace, PTRACE_SEIZE, thread, nullptr, nullptr) != 0)
        return false;
    if (syscall(SYS_ptrace, PTRACE_INTERRUPT, thread, nullptr, nullptr) != 0) {
        syscall(SYS_ptrace, PTRACE_DETACH, thread, nullptr, nullptr);
        return false;
    }
    for (;;) {
        int status = 0;
        const pid_t waited = static_cast<pid_t>(syscall(SYS_wait4, thread, &status, __WALL, nullptr));
        if (waited < 0 && errno == EINTR)
            continue;
        if (waited != thread)
            return false;
        if (WIFSTOPPED(status))
            return true;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            return false; // gone while it was being stopped
    }
}

/// Lists the threads of \a process other than \a except, from /proc/<process>/task.
std::size_t listThreads(pid_t process, pid_t except, std::size_t first)
{
    char path[64];
    procPath(path, sizeof path, process, "task");
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return first;
    std::size_t count = first;
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, g_chunk, sizeof g_chunk);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const unsigned char* entry = g_chunk + at;
            std::uint16_t length;
            std::memcpy(&length, entry + 16, sizeof length);
            const char* name = reinterpret_cast<const char*>(entry + 19);
            at += length;
            if (*name < '0' || *name > '9')
                continue;
            std::uint64_t id = 0;
            for (const char* c = name; *c >= '0' && *c <= '9'; ++c)
                id = id * 10 + static_cast<std::uint64_t>(*c - '0');
            if (static_cast<pid_t>(id) != except && count < kMaxThreads) {
                g_threads[count] = Thread {};
                g_threads[count++].id = static_cast<pid_t>(id);
            }
        }
    }
    close(fd);
    return count;
}

void fillCpuInformation(unsigned char* cpu)
{
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        put32(cpu, b);
        put32(cpu + 4, d);
        put32(cpu + 8, c);
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        put32(cpu + 12, a);
        put32(cpu + 16, d);
    }
#else
    (void)cpu;
#endif
}

std::uint32_t parseDecimal(const char*& p)
{
    std::uint32_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + static_cast<std::uint32_t>(*p++ - '0');
    if (*p == '.')
        ++p;
    return value;
}

/// The stream directory, filled as the streams are written.
class Directory
{
public:
    void add(std::uint32_t type, std::uint32_t size, std::uint32_t rva)
    {
        if (m_count == kMaxStreams)
            return;
        unsigned char* entry = m_entries + m_count++ * kDirectoryEntrySize;
        put32(entry, type);
        put32(entry + 4, size);
        put32(entry + 8, rva);
    }

    void addFile(DumpFile& file, std::uint32_t type, pid_t process, const char* name)
    {
        char path[64];
        procPath(path, sizeof path, process, name);
        std::uint32_t rva = 0, size = 0;
        if (file.appendFile(path, rva, size))
            add(type, size, rva);
    }

    std::size_t count() const { return m_count; }
    const unsigned char* entries() const { return m_entries; }

private:
    unsigned char m_entries[kMaxStreams * kDirectoryEntrySize] = {};
    std::size_t m_count = 0;
};

void writeSystemInfo(DumpFile& file, Directory& directory)
{
    // The kernel's identity is the service pack text.
    utsname names{};
    uname(&names);
    char csd[sizeof names.release + sizeof names.version + sizeof names.machine + 8];
    std::size_t csdLength = appendText(csd, 0, sizeof csd, names.sysname);
    csdLength = appendText(csd, csdLength, sizeof csd, " ");
    csdLength = appendText(csd, csdLength, sizeof csd, names.release);
    csdLength = appendText(csd, csdLength, sizeof csd, " ");
    csdLength = appendText(csd, csdLength, sizeof csd, names.version);
    csdLength = appendText(csd, csdLength, sizeof csd, " ");
    csdLength = appendText(csd, csdLength, sizeof csd, names.machine);
    const std::uint32_t csdRva = appendString(file, csd, csdLength);
    unsigned char system[56] = {};
#if defined(__x86_64__)
    put16(system, kArchitectureAmd64);
#else
    put16(system, kArchitectureUnknown);
#endif
    system[6] = static_cast<unsigned char>(g_processors > 255 ? 255 : g_processors);
    const char* release = names.release;
    put32(system + 8, parseDecimal(release));
    put32(system + 12, parseDecimal(release));
    put32(system + 16, parseDecimal(release));
    put32(system + 20, kPlatformLinux);
    put32(system + 24, csdRva);
    fillCpuInformation(system + 32);
    directory.add(kSystemInfoStream, sizeof system, file.append(system, sizeof system));
}

void writeModules(DumpFile& file, Directory& directory, pid_t process, std::size_t moduleCount)
{
    for (std::size_t i = 0; i < moduleCount; ++i) {
        Module& module = g_modules[i];
        module.nameRva = appendString(file, g_maps + module.nameOffset, module.nameLength);
        unsigned char codeView[4 + kMaxBuildId];
        const std::size_t idLength
            = module.fromFileStart ? readBuildId(process, module.start, module.end, codeView + 4) : 0;
        if (idLength) {
            put32(codeView, kCodeViewElf);
            module.codeViewSize = static_cast<std::uint32_t>(4 + idLength);
            module.codeViewRva = file.append(codeView, module.codeViewSize);
        }
    }
    unsigned char header[4];
    put32(header, static_cast<std::uint32_t>(moduleCount));
    const std::uint32_t rva = file.append(header, sizeof header);
    for (std::size_t i = 0; i < moduleCount; ++i) {
        const Module& module = g_modules[i];
        unsigned char entry[kModuleEntrySize] = {};
        put64(entry, module.start);
        put32(entry + 8, static_cast<std::uint32_t>(module.end - module.start));
        put32(entry + 20, module.nameRva);
        put32(entry + 76, module.codeViewSize);
        put32(entry + 80, module.codeViewRva);
        file.appendPacked(entry, sizeof entry); // the entries follow the count unaligned
    }
    directory.add(kModuleListStream, static_cast<std::uint32_t>(4 + kModuleEntrySize * moduleCount), rva);
}

/// Writes the whole dump of \a process into \a file. The thread that \a info names is recorded
/// from its signal context; with \a stopOthers every other thread is stopped with ptrace and
/// recorded from its registers (the caller lets them go again).
void writeDump(DumpFile& file, const CrashInfo& info, pid_t process, bool stopOthers, std::size_t& threadCount)
{
    Directory directory;
    file.seek(static_cast<std::uint32_t>(kHeaderSize + kMaxStreams * kDirectoryEntrySize));
    writeSystemInfo(file, directory);

    const std::size_t mapsSize = readMaps(process);
    const std::size_t moduleCount = parseModules(mapsSize);

    // Registers: the given thread first, then the others that could be stopped.
    unsigned char context[kContextAmd64Size];
    g_threads[0] = Thread {};
    g_threads[0].id = info.threadId;
    if (contextFromSignal(context, info.context, g_threads[0].sp)) {
        g_threads[0].contextSize = static_cast<std::uint32_t>(kContextAmd64Size);
        g_threads[0].contextRva = file.append(context, kContextAmd64Size);
    }
    threadCount = stopOthers ? listThreads(process, info.threadId, 1) : 1;
    std::size_t kept = 1;
    for (std::size_t i = 1; i < threadCount; ++i) {
        Thread thread = g_threads[i];
        if (!stopThread(thread.id))
            continue;
        thread.stopped = true;
        if (contextFromPtrace(context, thread.id, thread.sp)) {
            thread.contextSize = static_cast<std::uint32_t>(kContextAmd64Size);
            thread.contextRva = file.append(context, kContextAmd64Size);
        }
        g_threads[kept++] = thread;
    }
    threadCount = kept;

    // Stack memory from just below the stack pointer (the red zone) towards the stack's base.
    for (std::size_t i = 0; i < threadCount; ++i) {
        Thread& thread = g_threads[i];
        std::uint64_t start = 0, stop = 0;
        if (!thread.sp || !findMapping(mapsSize, thread.sp, start, stop))
            continue;
        thread.stackStart = thread.sp < kRedZone || thread.sp - kRedZone < start ? start : thread.sp - kRedZone;
        const std::uint64_t size = stop - thread.stackStart;
        thread.stackSize = static_cast<std::uint32_t>(size > kMaxStack ? kMaxStack : size);
        thread.stackRva = file.appendMemory(process, thread.stackStart, thread.stackSize);
    }

    unsigned char count[4];
    put32(count, static_cast<std::uint32_t>(threadCount));
    const std::uint32_t threadListRva = file.append(count, sizeof count);
    for (std::size_t i = 0; i < threadCount; ++i) {
        unsigned char entry[kThreadEntrySize] = {};
        put32(entry, static_cast<std::uint32_t>(g_threads[i].id));
        put64(entry + 24, g_threads[i].stackStart);
        put32(entry + 32, g_threads[i].stackSize);
        put32(entry + 36, g_threads[i].stackRva);
        put32(entry + 40, g_threads[i].contextSize);
        put32(entry + 44, g_threads[i].contextRva);
        file.appendPacked(entry, sizeof entry);
    }
    directory.add(kThreadListStream, static_cast<std::uint32_t>(4 + kThreadEntrySize * threadCount), threadListRva);

    std::uint32_t ranges = 0;
    for (std::size_t i = 0; i < threadCount; ++i)
        ranges += g_threads[i].stackSize ? 1 : 0;
    put32(count, ranges);
    const std::uint32_t memoryListRva = file.append(count, sizeof count);
    for (std::size_t i = 0; i < threadCount; ++i) {
        if (!g_threads[i].stackSize)
            continue;
        unsigned char range[16];
        put64(range, g_threads[i].stackStart);
        put32(range + 8, g_threads[i].stackSize);
        put32(range + 12, g_threads[i].stackRva);
        file.appendPacked(range, sizeof range);
    }
    directory.add(kMemoryListStream, 4 + 16 * ranges, memoryListRva);

    if (info.crashed) {
        unsigned char exception[168] = {};
        put32(exception, static_cast<std::uint32_t>(info.threadId));
        put32(exception + 8, static_cast<std::uint32_t>(info.signal));
        put32(exception + 12, static_cast<std::uint32_t>(info.code));
        put64(exception + 24, info.address);
        put32(exception + 160, g_threads[0].contextSize);
        put32(exception + 164, g_threads[0].contextRva);
        directory.add(kExceptionStream, sizeof exception, file.append(exception, sizeof exception));
    }

    writeModules(file, directory, process, moduleCount);

    unsigned char misc[24] = {};
    put32(misc, sizeof misc);
    put32(misc + 4, kMiscProcessId);
    put32(misc + 8, static_cast<std::uint32_t>(process));
    directory.add(kMiscInfoStream, sizeof misc, file.append(misc, sizeof misc));

    directory.add(kLinuxMapsStream, static_cast<std::uint32_t>(mapsSize), file.append(g_maps, mapsSize));
    directory.addFile(file, kLinuxProcStatusStream, process, "status");
    directory.addFile(file, kLinuxCmdLineStream, process, "cmdline");
    directory.addFile(file, kLinuxAuxvStream, process, "auxv");

    unsigned char header[kHeaderSize] = {};
    put32(header, kSignature);
    put32(header + 4, kVersion);
    put32(header + 8, static_cast<std::uint32_t>(directory.count()));
    put32(header + 12, static_cast<std::uint32_t>(kHeaderSize));
    put32(header + 20, static_cast<std::uint32_t>(time(nullptr)));
    file.writeAt(kHeaderSize, directory.entries(), directory.count() * kDirectoryEntrySize);
    file.writeAt(0, header, sizeof header);
}

/// The dump helper: a copy of the crashing process (not sharing its memory), which may stop and
/// read the process's threads as a debugger would. It writes the dump, lets the threads go and
/// ends with status 0 when the file is complete.
[[noreturn]] void runHelper()
{
    // A fault of the helper ends the helper only; the process then writes what it can itself.
    const int crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    for (int crashSignal : crashSignals) {
        struct sigaction action
        {
        };
        action.sa_handler = SIG_DFL;
        sigaction(crashSignal, &action, nullptr);
    }
    // Wait until the process has allowed this helper to attach (or has gone).
    char go = 0;
    while (read(g_job.go, &go, 1) < 0 && errno == EINTR) { }
    close(g_job.go);

    DumpFile file(g_job.fd);
    std::size_t threadCount = 0;
    writeDump(file, *g_job.info, g_job.process, true, threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) {
        if (g_threads[i].stopped)
            syscall(SYS_ptrace, PTRACE_DETACH, g_threads[i].id, nullptr, nullptr);
    }
    _exit(file.ok() ? 0 : 1);
}

/// Writes the dump through a cloned helper; false when no helper could be started or it failed.
bool writeThroughHelper(int fd, const CrashInfo& info)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    g_job = HelperJob {fd, pipeFds[0], getpid(), &info};
    // Like fork, but without the fork handlers of the libraries and with no signal at its end;
    // the helper runs on a copy of this stack.
    const long helper = syscall(SYS_clone, CLONE_FS | CLONE_UNTRACED, nullptr, nullptr, nullptr, nullptr);
    if (helper == 0) {
        close(pipeFds[1]);
        runHelper();
    }
    close(pipeFds[0]);
    if (helper < 0) {
        close(pipeFds[1]);
        return false;
    }
    // Where Yama restricts ptrace to ancestors, the helper (a child) must be allowed explicitly.
    prctl(PR_SET_PTRACER, static_cast<unsigned long>(helper), 0, 0, 0);
    const char go = 1;
    while (write(pipeFds[1], &go, 1) < 0 && errno == EINTR) { }
    close(pipeFds[1]);
    int status = 0;
    long waited;
    do {
        waited = syscall(SYS_wait4, static_cast<pid_t>(helper), &status, __WALL, nullptr);
    } while (waited < 0 && errno == EINTR);
    prctl(PR_SET_PTRACER, 0, 0, 0, 0);
    return waited == helper && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::size_t appendText(char* to, std::size_t used, std::size_t capacity, const char* text)
{
    while (*text && used + 1 < capacity)
        to[used++] = *text++;
    to[used] = '\0';
    return used;
}

bool prepareMinidumpWriter()
{
    if (!g_maps) {
        void* memory = mmap(nullptr, kMapsBufferSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return false;
        g_maps = static_cast<char*>(memory);
    }
    g_processors = get_nprocs();
    return true;
}

void makeDumpId(char* name)
{
    unsigned char bytes[16] = {};
    if (syscall(SYS_getrandom, bytes, sizeof bytes, 0) != static_cast<long>(sizeof bytes)) {
        // No entropy source: time, process and a counter still make the name unique here.
        static unsigned counter = 0;
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const std::uint64_t a
            = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
        const std::uint64_t b = (static_cast<std::uint64_t>(getpid()) << 32) | ++counter;
        std::memcpy(bytes, &a, 8);
        std::memcpy(bytes + 8, &b, 8);
    }
    static const char digits[] = "0123456789abcdef";
    std::size_t out = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            name[out++] = '-';
        name[out++] = digits[bytes[i] >> 4];
        name[out++] = digits[bytes[i] & 15];
    }
    name[out] = '\0';
}

bool writeMinidumpFile(const char* path, const CrashInfo& info)
{
    if (!g_maps || !info.context)
        return false;
    const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = writeThroughHelper(fd, info);
    if (!written) {
        // No helper (or it failed): the process records the given thread alone, by itself.
        written = ftruncate(fd, 0) == 0;
        DumpFile file(fd);
        std::size_t threadCount = 0;
        if (written)
            writeDump(file, info, getpid(), false, threadCount);
        written = written && file.ok();
    }
    close(fd);
    if (!written)
        unlink(path);
    return written;
}

} // namespace crashdump::detail
