/*
 * Decides whether a room takes a player: both CheckJoin overloads feed Check, one from the live
 * room and one from a directory entry, and Fits adds the conditions of a random join.
 */
#include "net/server/Matchmaker.h"

namespace net::server {
namespace {

ErrorCode Check(const std::string& roomApp, const std::string& roomVersion, bool open, bool full,
                const std::string& appId, const std::string& appVersion) {
    // The first failure wins: a closed, full room of another version reports VersionMismatch.
    if (roomApp != appId || roomVersion != appVersion) return ErrorCode::VersionMismatch;
    if (!open) return ErrorCode::RoomClosed;
    if (full) return ErrorCode::RoomFull;
    return ErrorCode::None;
}

}  // namespace

ErrorCode Matchmaker::CheckJoin(const Room& room, const std::string& appId, const std::string& appVersion) {
    return Check(room.AppId(), room.AppVersion(), room.IsOpen(), room.IsFull(), appId, appVersion);
}

ErrorCode Matchmaker::CheckJoin(const RoomEntry& room, std::size_t players, const std::string& appId,
                                const std::string& appVersion) {
    // Not ==, since held seats can push the count past maxPlayers; a maxPlayers of 0 counts as
    // full.
    return Check(room.appId, room.appVersion, room.isOpen, players >= room.maxPlayers, appId, appVersion);
}

bool Matchmaker::Fits(const RoomEntry& room, std::size_t players, const MatchRequest& request) {
    if (!room.isVisible) return false;
    if (CheckJoin(room, players, request.appId, request.appVersion) != ErrorCode::None) return false;
    return request.expectedMaxPlayers == 0 || room.maxPlayers == request.expectedMaxPlayers;
}

}  // namespace net::server
