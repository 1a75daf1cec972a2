#pragma once
// One connection to a Redis server (hiredis): commands as lists of arguments, one at a
// time or many in one round trip, replies as plain values. A broken connection is
// reopened on the next command.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace net::server {

struct RedisReply {
    enum class Kind { Nil, Integer, Text, Array, Error };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // Text and Error
    std::vector<RedisReply> items;
    bool Ok() const { return kind != Kind::Error; }
};

class RedisLink {
public:
    RedisLink(std::string host, int port, std::chrono::milliseconds timeout);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // (Re)opens the connection if it is not open; false with the reason.
    bool Open(std::string* error = nullptr);
    // One command; an Error reply when the connection fails.
    RedisReply Run(const std::vector<std::string>& args);
    // Several commands in one round trip, one reply each.
    std::vector<RedisReply> RunAll(const std::vector<std::vector<std::string>>& commands);
    std::string Where() const { return host_ + ":" + std::to_string(port_); }

private:
    void Close();

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
};

// "redis://HOST:PORT" -> host and port; empty when it is not one.
struct RedisAddress {
    std::string host;
    int port = 6379;
};
std::optional<RedisAddress> ParseRedisUrl(const std::string& url);

}  // namespace net::server
