#include "dcpacketmgr.h"

DcPacketMgr::DcPacketMgr(QObject* parent)
    : QObject(parent)
{
}

DcPacketMgr::~DcPacketMgr() = default;
