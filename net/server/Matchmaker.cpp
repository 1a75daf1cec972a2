/*
 * Judges whether a room can be joined, and scans the whole lobby for a random match with that same
 * judgement as a filter.
 */
#include "net/server/Matchmaker.h"

namespace net::server {

ErrorCode Matchmaker::CheckJoin(const Room& room, const std::string& appId, const std::string& appVersion) {
    // The first failing check decides: a closed room that is also full reports RoomClosed.
    if (room.AppId() != appId || room.AppVersion() != appVersion) return ErrorCode::VersionMismatch;
    if (!room.IsOpen()) return ErrorCode::RoomClosed;
    if (room.IsFull()) return ErrorCode::RoomFull;
    return ErrorCode::None;
}

Room* Matchmaker::FindRandom(const Lobby& lobby, const MatchRequest& request) {
    Room* best = nullptr;
    for (const auto& [id, room] : lobby.Rooms()) {
        if (!room->IsVisible()) continue;
        if (CheckJoin(*room, request.appId, request.appVersion) != ErrorCode::None) continue;
        if (request.expectedMaxPlayers != 0 && room->MaxPlayers() != request.expectedMaxPlayers) continue;
        // The map has no fixed order, so the id settles ties: of rooms 9 and 5 with three players
        // each, 5 wins.
        if (!best || room->PlayerCount() > best->PlayerCount() ||
            (room->PlayerCount() == best->PlayerCount() && room->Id() < best->Id()))
            best = room.get();
    }
    return best;
}

}  // namespace net::server
