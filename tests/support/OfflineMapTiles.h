#pragma once

#include <QString>

namespace zelttest {

/// Writes tile provider files for every map type of the "osm" map plug-in into \a directory and
/// returns the address to give the plug-in as "osm.mapping.providersrepository.address": the
/// plug-in then reads its providers from these files and its tiles from an empty folder beside
/// them, so a map shows blank tiles and nothing goes to the network.
QString offlineTileProviders(const QString& directory);

/// The same with the tiles at \a urlTemplate, an address with the plug-in's "%z", "%x" and "%y".
QString tileProviders(const QString& directory, const QString& urlTemplate);

} // namespace zelttest
