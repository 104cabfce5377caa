#pragma once

#include <QMetaType>
#include <QObject>

/// Target types, offered to QML in the general and in the archive types module.
namespace TargetType {
Q_NAMESPACE

enum Value : quint32
{
    OBJECT = 0,
    TREE = 4
};
Q_ENUM_NS(Value)

/// Registers the enumeration as "TargetType" in "Oculon.Types" 1.0 and as "ArchiveTargetType" in
/// "Archive.Types" 1.0, with the meta-type names "TargetType.Value" and "ArchiveTargetType.Value".
void registerTypes();

} // namespace TargetType
