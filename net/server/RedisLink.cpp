/*
 * Wraps a blocking hiredis connection so that callers see plain values and failures arrive as
 * Error replies. Run is RunAll with one command; RunAll opens the connection if need be, writes
 * all commands, then collects the replies in order. After a failure the context is dropped, and
 * the next call connects anew. There is no locking, so one link serves one thread at a time.
 */
#include "net/server/RedisLink.h"

#include <hiredis/hiredis.h>

#include <charconv>

namespace net::server {
namespace {

// Copies everything out, nested arrays by recursion, so the result outlives the hiredis reply.
// Status lines such as OK become Text like ordinary strings, and types not named here become Nil.
RedisReply Convert(const redisReply* r) {
    RedisReply out;
    if (!r) {
        out.kind = RedisReply::Kind::Error;
        out.text = "no reply";
        return out;
    }
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::Text;
            // Copied by length, so text with zero bytes in it stays whole.
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = RedisReply::Kind::Error;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            for (std::size_t i = 0; i < r->elements; ++i) out.items.push_back(Convert(r->element[i]));
            break;
        default: out.kind = RedisReply::Kind::Nil; break;
    }
    return out;
}

RedisReply Failed(const std::string& why) {
    RedisReply out;
    out.kind = RedisReply::Kind::Error;
    out.text = why;
    return out;
}

}  // namespace

RedisLink::RedisLink(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

RedisLink::~RedisLink() { Close(); }

void RedisLink::Close() {
    if (context_) redisFree(context_);
    context_ = nullptr;
}

bool RedisLink::Open(std::string* error) {
    if (context_) return true;
    // Splits milliseconds into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval tv{static_cast<time_t>(timeout_.count() / 1000), static_cast<suseconds_t>(timeout_.count() % 1000 * 1000)};
    context_ = redisConnectWithTimeout(host_.c_str(), port_, tv);
    if (!context_ || context_->err) {
        // The message is put together before Close, which frees the context that holds errstr. The
        // context is null when hiredis could not even allocate it.
        if (error) *error = "cannot reach Redis at " + Where() + (context_ ? std::string(": ") + context_->errstr : "");
        Close();
        return false;
    }
    // The connect timeout does not cover later commands; this one does.
    redisSetTimeout(context_, tv);
    redisEnableKeepAlive(context_);
    return true;
}

RedisReply RedisLink::Run(const std::vector<std::string>& args) {
    auto replies = RunAll({args});
    return replies.empty() ? Failed("no reply") : std::move(replies.front());
}

// Returns exactly one reply per command, in order, even on failure, so callers may match them by
// index.
std::vector<RedisReply> RedisLink::RunAll(const std::vector<std::vector<std::string>>& commands) {
    std::vector<RedisReply> out;
    std::string why;
    if (!Open(&why)) {
        out.assign(commands.size(), Failed(why));
        return out;
    }
    for (const auto& args : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        // Only fills the output buffer; the first redisGetReply below sends it. Arguments go with
        // their lengths and may therefore hold spaces or any bytes.
        redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(context_, &reply) != REDIS_OK) {
            const std::string error = std::string("Redis at ") + Where() + ": " + context_->errstr;
            // A hiredis context is unusable after an error. Replies already read are kept and the
            // rest are filled with the error: if the third of five fails, two real replies and
            // three errors come back. Those commands may still have run in Redis.
            Close();
            while (out.size() < commands.size()) out.push_back(Failed(error));
            return out;
        }
        out.push_back(Convert(static_cast<redisReply*>(reply)));
        freeReplyObject(reply);
    }
    return out;
}

std::optional<RedisAddress> ParseRedisUrl(const std::string& url) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    RedisAddress a;
    const auto colon = rest.rfind(':');
    a.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        int value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole rest must be digits of a valid port, so "h:", "h:63x" and "h:0" are all
        // refused.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) return std::nullopt;
        a.port = value;
    }
    if (a.host.empty()) return std::nullopt;
    for (char c : a.host)
        if (c <= ' ' || c > '~' || c == '/') return std::nullopt;
    return a;
}

}  // namespace net::server
