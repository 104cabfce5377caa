#include "protoformats.h"

namespace ProtoFormats {
namespace CtrlRegisters {

const QString freqLetterStrings[nFreqLetters] = {
    QStringLiteral("5640"), QStringLiteral("5658"), QStringLiteral("5676"), QStringLiteral("5694"),
    QStringLiteral("5712"), QStringLiteral("5730"), QStringLiteral("5748"), QStringLiteral("5766"),
    QStringLiteral("5784"), QStringLiteral("5802"), QStringLiteral("5820"), QStringLiteral("5838"),
    QStringLiteral("5856"), QStringLiteral("5874"), QStringLiteral("5892"), QStringLiteral("5910"),
};

const QString sensitivityStrings[nSensCodes] = {
    QStringLiteral("0"), QStringLiteral("+1"), QStringLiteral("+2"), QStringLiteral("+3"), QStringLiteral("Manual"),
};

const QString sectorTypeText[4] = {
    QStringLiteral("360"), QStringLiteral("180"), QStringLiteral("120"), QStringLiteral("60"),
};

} // namespace CtrlRegisters
} // namespace ProtoFormats
