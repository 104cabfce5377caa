#pragma once

// The loopback addresses the suites bind their fake peers on.
//
// A device service's WebSocket port is fixed, so two suites running at once on one address would
// take each other's port. Every suite that binds a fixed port takes a block of its own from this
// table and names the block's lock in its CMakeLists (PROPERTIES RESOURCE_LOCK <lock>), so that
// CTest never runs two suites of one block together. A new suite adds a row here; it never reuses
// an address outside its own block. Suites that bind port 0 on 127.0.0.1 need no block.
//
// Two checkouts running their suites at once on one machine would still take each other's
// ports, since the port is the same for all: the test command shifts the whole table by an offset
// of its own (ZELT_LOOPBACK_OFFSET, 0 to 199, added to the second byte: 127.0.0.61 becomes
// 127.N.0.61), chosen under a lock file so that no two runs share one. A run without it uses the
// table as written. Addresses outside the blocks that a test or a benchmark binds go through
// shifted().
//
// The benchmarks may use 127.0.0.2 to 127.0.0.51. Their runs in CTest (label "bench") take the
// locks of the blocks they overlap ("loopback_127_0_0_2", "oculon_program") and
// "loopback_127_0_0_5_to_51", which no suite uses.

#include <QHostAddress>
#include <QString>
#include <QtGlobal>

namespace zelttest::loopback {

/// This run's shift of every address, read once from ZELT_LOOPBACK_OFFSET.
inline quint32 offset()
{
    static const quint32 value = [] {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("ZELT_LOOPBACK_OFFSET", &ok);
        return ok && n >= 0 && n < 200 ? quint32(n) << 16 : 0u;
    }();
    return value;
}

/// \a fixed (a 127.0.x.y address) moved by this run's offset.
inline QString shifted(const QString& fixed)
{
    return QHostAddress(QHostAddress(fixed).toIPv4Address() + offset()).toString();
}

struct Block
{
    const char* lock;  ///< the CTest RESOURCE_LOCK name of the block
    const char* first; ///< its first address
    int count;         ///< how many consecutive addresses it holds

    /// The \a index-th address of the block (0 is the first).
    QString address(int index = 0) const
    {
        Q_ASSERT(index >= 0 && index < count);
        return QHostAddress(QHostAddress(QString::fromLatin1(first)).toIPv4Address() + offset()
                            + quint32(index))
            .toString();
    }
};

// clang-format off
//                                lock                              first          count    suite
inline constexpr Block transport {"loopback_127_0_0_2",            "127.0.0.2",   1};  // tests/src/httpconnector
// The program tests run serially (lock "oculon_program") and use 127.0.0.2 to 127.0.0.4.
inline constexpr Block devices   {"loopback_127_0_0_61_to_69",     "127.0.0.61",  9};  // tests/src/core/devices (.65, .66), tests/src/frontend/backend (.67, .68)
inline constexpr Block wiring    {"loopback_127_0_0_81_to_83",     "127.0.0.81",  3};  // tests/src/orvex-oculon
inline constexpr Block radarApi  {"loopback_127_0_0_100_to_109",   "127.0.0.100", 10}; // tests/src/core/radar
inline constexpr Block cameraApi {"loopback_127_0_0_110_to_119",   "127.0.0.110", 10}; // tests/src/core/camera
inline constexpr Block radarUnit {"loopback_127_0_0_120_to_129",   "127.0.0.120", 10}; // tests/radar/tessel
inline constexpr Block controllers {"loopback_127_0_1_1_to_30",    "127.0.1.1",   30}; // tests/src/frontend/controller
inline constexpr Block trackFeed {"loopback_127_0_0_130_to_131",   "127.0.0.130", 2};  // tests/src/frontend/tracks
inline constexpr Block radarPanels {"loopback_127_0_0_190_to_193", "127.0.0.190", 4};  // tests/src/frontend/radar
inline constexpr Block presentation {"loopback_127_0_0_150_to_151", "127.0.0.150", 2}; // tests/src/frontend/targets
inline constexpr Block zoneAlarmDevices {"loopback_127_0_0_132_to_133", "127.0.0.132", 2}; // tests/src/frontend/zones
inline constexpr Block devicePanels {"loopback_127_0_0_134_to_139", "127.0.0.134", 6}; // tests/src/frontend/devices (.134, .135), tests/src/frontend/player (.136), tests/src/orvex-oculon/devicepages (.137)
inline constexpr Block controllersHelper {"loopback_127_0_0_146_to_149", "127.0.0.146", 4}; // tests/src/frontend/controller (helper)
inline constexpr Block programScreen {"loopback_127_0_0_152_to_155", "127.0.0.152", 4}; // tests/src/orvex-oculon/screens (the program on screen)
inline constexpr Block shellSettings {"loopback_127_0_0_160", "127.0.0.160", 1}; // tests/src/orvex-oculon/shell
inline constexpr Block cameraPanels {"loopback_127_0_0_170_to_173", "127.0.0.170", 4}; // tests/src/orvex-oculon/camerapanels (.170, .171 in turn; .172, .173 for a second device)
inline constexpr Block prioritizer {"loopback_127_0_3_10_to_13",   "127.0.3.10",  4};  // tests/src/frontend (prioritizer and classifier helpers), tests/src/gui/freqscanner, tests/src/orvex-oculon/screens (scanner window): .10 and .11 in turn
inline constexpr Block settingsSync {"loopback_127_0_0_140_to_145", "127.0.0.140", 6}; // tests/src/frontend (settings synchronisation, .140 to .142), tests/src/orvex-oculon (its wiring, .143 to .145)
inline constexpr Block siteSim {"loopback_127_0_2_0_to_15",      "127.0.2.0",   16}; // tests/support/sitesim
inline constexpr Block e2eHarness {"loopback_127_0_2_16_to_63",   "127.0.2.16",  48}; // tests/e2e (harness, tracks, alarms, faults)
inline constexpr Block e2eOperator {"loopback_127_0_2_64_to_127",  "127.0.2.64",  64}; // tests/e2e (steering, camera overlay, archive, administration)
inline constexpr Block tracesWiring {"loopback_127_0_2_232_to_237", "127.0.2.232", 6}; // tests/src/orvex-oculon/traces
// Free for later suites: 127.0.0.156 to 159, 127.0.0.161 to 169, 127.0.0.174 to 189, 127.0.0.194 onwards, 127.0.2.128 to 231, 127.0.2.238 onwards.
// The simulated site takes 127.0.5.1 onwards by default (the demo) and the soak 127.0.4.0 onwards.
// clang-format on

} // namespace zelttest::loopback
