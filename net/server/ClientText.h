#pragma once
// Text that a client chose (nicknames, room names, versions, scene and template
// names): how it may be relayed and how it is written to the log.
#include <string>
#include <string_view>

namespace net::server {

// Valid UTF-8 without control characters (C0, DEL, C1) or bidirectional overrides:
// safe to show to other players.
bool IsCleanText(std::string_view text);
// The text with every byte or character IsCleanText refuses replaced by '?'.
std::string CleanText(std::string_view text);
// Quoted for one log line: printable characters as they are, everything else
// (newlines, escapes, broken UTF-8) and the quote and backslash as \xNN / \' / \\.
std::string ForLog(std::string_view text);

}  // namespace net::server
