#include "MinidumpWriter.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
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
constexpr std::uint32_t kLinuxMapsStream = 0x47670009;
constexpr std::uint32_t kPlatformLinux = 0x8201;
constexpr std::uint16_t kArchitectureAmd64 = 9;
constexpr std::uint16_t kArchitectureUnknown = 0xffff;
constexpr std::uint32_t kContextAmd64Full = 0x0010000b; // control, integer, floating point
constexpr std::size_t kContextAmd64Size = 1232;
constexpr std::size_t kStreamCount = 6;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDirectoryEntrySize = 12;

constexpr std::size_t kMapsBufferSize = 4 * 1024 * 1024;
constexpr std::size_t kMaxModules = 4096;
constexpr std::size_t kMaxStack = 256 * 1024;
constexpr std::uint64_t kRedZone = 128;

char* g_maps = nullptr; // working buffer for /proc/self/maps, reserved by prepareMinidumpWriter()
int g_processors = 0;

struct Module
{
    std::uint64_t start;
    std::uint64_t end;
    std::uint32_t nameOffset; // into g_maps
    std::uint32_t nameLength;
    std::uint32_t nameRva;
};
Module g_modules[kMaxModules];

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
        writeAt(rva, data, size);
        m_position += static_cast<std::uint32_t>(size);
        return rva;
    }

    /// Writes \a size bytes right after the previous ones, without alignment.
    void appendPacked(const void* data, std::size_t size)
    {
        writeAt(m_position, data, size);
        m_position += static_cast<std::uint32_t>(size);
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

std::size_t readMaps()
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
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

/// Groups the file-backed mappings into modules (one per consecutive run of one path) and finds
/// the mapping that holds \a stackPointer.
std::size_t parseMaps(std::size_t size, std::uint64_t stackPointer, std::uint64_t& stackStart, std::uint64_t& stackEnd)
{
    std::size_t count = 0;
    const char* p = g_maps;
    const char* const end = g_maps + size;
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        const char* q = p;
        const std::uint64_t start = parseHex(q, lineEnd);
        if (q < lineEnd && *q == '-')
            ++q;
        const std::uint64_t stop = parseHex(q, lineEnd);
        if (stackPointer >= start && stackPointer < stop) {
            stackStart = start;
            stackEnd = stop;
        }
        // Fields: range, permissions, offset, device, inode, path.
        for (int field = 0; field < 5; ++field)
            q = skipField(q, lineEnd);
        if (q < lineEnd && *q == '/') {
            const auto nameOffset = static_cast<std::uint32_t>(q - g_maps);
            const auto nameLength = static_cast<std::uint32_t>(lineEnd - q);
            Module* last = count ? &g_modules[count - 1] : nullptr;
            if (last && last->nameLength == nameLength
                && std::memcmp(g_maps + last->nameOffset, q, nameLength) == 0) {
                last->end = stop;
            } else if (count < kMaxModules) {
                g_modules[count++] = Module{start, stop, nameOffset, nameLength, 0};
            }
        }
        p = lineEnd + 1;
    }
    return count;
}

void fillContext(unsigned char* ctx, const ucontext_t* uc)
{
    std::memset(ctx, 0, kContextAmd64Size);
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    put32(ctx + 48, kContextAmd64Full);
    const auto csgsfs = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    put16(ctx + 56, static_cast<std::uint16_t>(csgsfs & 0xffff));          // cs
    put16(ctx + 64, static_cast<std::uint16_t>((csgsfs >> 16) & 0xffff));  // gs
    put16(ctx + 62, static_cast<std::uint16_t>((csgsfs >> 32) & 0xffff));  // fs
    put32(ctx + 68, static_cast<std::uint32_t>(g[REG_EFL]));
    const int order[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
        REG_R8, REG_R9, REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
    for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i)
        put64(ctx + 120 + 8 * i, static_cast<std::uint64_t>(g[order[i]]));
    if (uc->uc_mcontext.fpregs) {
        std::memcpy(ctx + 256, uc->uc_mcontext.fpregs, 512);
        put32(ctx + 52, uc->uc_mcontext.fpregs->mxcsr);
    }
#else
    (void)uc;
#endif
}

std::uint64_t stackPointerOf(const ucontext_t* uc)
{
#if defined(__x86_64__)
    return static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return uc->uc_mcontext.sp;
#else
    (void)uc;
    return 0;
#endif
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
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const std::uint64_t a = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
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
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    DumpFile file(fd);
    unsigned char directory[kStreamCount * kDirectoryEntrySize] = {};
    std::size_t streams = 0;
    auto addStream = [&](std::uint32_t type, std::uint32_t size, std::uint32_t rva) {
        unsigned char* entry = directory + streams++ * kDirectoryEntrySize;
        put32(entry, type);
        put32(entry + 4, size);
        put32(entry + 8, rva);
    };
    file.seek(static_cast<std::uint32_t>(kHeaderSize + sizeof directory));

    // System information, with the kernel's identity as the service pack text.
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
    addStream(kSystemInfoStream, sizeof system, file.append(system, sizeof system));

    // The thread's registers, referred to by the thread list and the exception.
    unsigned char context[kContextAmd64Size];
    fillContext(context, info.context);
#if defined(__x86_64__)
    const std::uint32_t contextSize = static_cast<std::uint32_t>(kContextAmd64Size);
#else
    const std::uint32_t contextSize = 0;
#endif
    const std::uint32_t contextRva = file.append(context, contextSize);

    // Maps: modules, and the bounds of the stack that the stack pointer lies in.
    const std::size_t mapsSize = readMaps();
    const std::uint64_t sp = stackPointerOf(info.context);
    std::uint64_t stackStart = 0, stackEnd = 0;
    const std::size_t moduleCount = parseMaps(mapsSize, sp, stackStart, stackEnd);

    // Stack memory from just below the stack pointer (the red zone) towards the stack's base.
    std::uint64_t memoryStart = 0;
    std::uint32_t memorySize = 0, memoryRva = 0;
    if (stackEnd > stackStart) {
        memoryStart = sp - kRedZone < stackStart || sp < kRedZone ? stackStart : sp - kRedZone;
        std::uint64_t size = stackEnd - memoryStart;
        if (size > kMaxStack)
            size = kMaxStack;
        memorySize = static_cast<std::uint32_t>(size);
        memoryRva = file.append(reinterpret_cast<const void*>(memoryStart), memorySize);
    }

    unsigned char threads[4 + 48] = {};
    put32(threads, 1);
    put32(threads + 4, static_cast<std::uint32_t>(info.threadId));
    put64(threads + 4 + 24, memoryStart);
    put32(threads + 4 + 32, memorySize);
    put32(threads + 4 + 36, memoryRva);
    put32(threads + 4 + 40, contextSize);
    put32(threads + 4 + 44, contextRva);
    addStream(kThreadListStream, sizeof threads, file.append(threads, sizeof threads));

    unsigned char memory[4 + 16] = {};
    put32(memory, memorySize ? 1 : 0);
    put64(memory + 4, memoryStart);
    put32(memory + 12, memorySize);
    put32(memory + 16, memoryRva);
    const std::uint32_t memoryListSize = memorySize ? sizeof memory : 4;
    addStream(kMemoryListStream, memoryListSize, file.append(memory, memoryListSize));

    if (info.crashed) {
        unsigned char exception[168] = {};
        put32(exception, static_cast<std::uint32_t>(info.threadId));
        put32(exception + 8, static_cast<std::uint32_t>(info.signal));
        put32(exception + 12, static_cast<std::uint32_t>(info.code));
        put64(exception + 24, info.address);
        put32(exception + 160, contextSize);
        put32(exception + 164, contextRva);
        addStream(kExceptionStream, sizeof exception, file.append(exception, sizeof exception));
    }

    for (std::size_t i = 0; i < moduleCount; ++i)
        g_modules[i].nameRva = appendString(file, g_maps + g_modules[i].nameOffset, g_modules[i].nameLength);
    unsigned char moduleHeader[4];
    put32(moduleHeader, static_cast<std::uint32_t>(moduleCount));
    const std::uint32_t moduleListRva = file.append(moduleHeader, sizeof moduleHeader);
    for (std::size_t i = 0; i < moduleCount; ++i) {
        unsigned char entry[108] = {};
        put64(entry, g_modules[i].start);
        put32(entry + 8, static_cast<std::uint32_t>(g_modules[i].end - g_modules[i].start));
        put32(entry + 20, g_modules[i].nameRva);
        file.appendPacked(entry, sizeof entry); // the entries follow the count unaligned
    }
    addStream(kModuleListStream, static_cast<std::uint32_t>(4 + 108 * moduleCount), moduleListRva);

    addStream(kLinuxMapsStream, static_cast<std::uint32_t>(mapsSize), file.append(g_maps, mapsSize));

    unsigned char header[kHeaderSize] = {};
    put32(header, kSignature);
    put32(header + 4, kVersion);
    put32(header + 8, static_cast<std::uint32_t>(streams));
    put32(header + 12, static_cast<std::uint32_t>(kHeaderSize));
    put32(header + 20, static_cast<std::uint32_t>(time(nullptr)));
    file.writeAt(kHeaderSize, directory, streams * kDirectoryEntrySize);
    file.writeAt(0, header, sizeof header);

    const bool written = file.ok();
    close(fd);
    if (!written)
        unlink(path);
    return written;
}

} // namespace crashdump::detail
