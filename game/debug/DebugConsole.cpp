#include "game/debug/DebugConsole.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace game {

namespace {

constexpr const char* kEllipsis = "...";

engine::Color ColourOf(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Warning: return {1, 0.85f, 0.3f, 1};
        case engine::LogLevel::Error: return {1, 0.45f, 0.4f, 1};
        default: return engine::Color::White();
    }
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// At most `limit` characters (UTF-8 sequences), never half a sequence.
std::string Cut(const std::string& row, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (IsContinuationByte(static_cast<unsigned char>(row[i]))) continue;
        if (characters == limit) return row.substr(0, i) + kEllipsis;
        ++characters;
    }
    return row;
}

}  // namespace

std::vector<std::string> DebugConsole::RowsOf(engine::LogLevel level, std::string_view message) {
    const char* prefix = level == engine::LogLevel::Error     ? "error: "
                         : level == engine::LogLevel::Warning ? "warning: "
                                                              : "";
    std::vector<std::string> rows;
    std::string row = prefix;
    const auto finish = [&] {
        rows.push_back(Cut(row, MaxLineCharacters - std::char_traits<char>::length(kEllipsis)));
        row.clear();
    };
    for (char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            finish();
        } else if (c == '\t') {
            row += ' ';
        } else if (u >= 0x20 && u != 0x7F) {
            row += c;
        }
    }
    finish();
    return rows;
}

void DebugConsole::Sink::operator()(engine::LogLevel level, std::string_view message) const {
    if (*next) (*next)(level, message);
    std::lock_guard lock(feed->mutex);
    if (!feed->attached) return;
    for (std::string& row : RowsOf(level, message)) feed->lines.emplace_back(level, std::move(row));
    while (feed->lines.size() > feed->maxLines) feed->lines.pop_front();
    feed->changed = true;
}

void DebugConsole::Awake() {
    feed_->maxLines = std::max(MaxLines, Rows.size());
    auto next = std::make_shared<engine::LogSink>();
    previous_ = engine::SetLogSink(Sink{feed_, next});
    *next = previous_;
}

// The rows are given after creation.
void DebugConsole::Start() {
    std::lock_guard lock(feed_->mutex);
    feed_->maxLines = std::max(MaxLines, Rows.size());
    feed_->changed = true;
}

void DebugConsole::OnDestroy() {
    {
        std::lock_guard lock(feed_->mutex);
        feed_->attached = false;
    }
    // The sink before this one comes back only while this one is the log's sink: one
    // set later (a capture in a test) stays, and this one then just passes lines on.
    engine::LogSink current = engine::SetLogSink({});  // the default output meanwhile
    const Sink* own = current.target<Sink>();
    engine::SetLogSink(own && own->feed == feed_ ? std::move(previous_) : std::move(current));
}

std::vector<std::string> DebugConsole::Lines() const {
    std::lock_guard lock(feed_->mutex);
    std::vector<std::string> lines;
    for (const auto& entry : feed_->lines) lines.push_back(entry.second);
    return lines;
}

void DebugConsole::LateUpdate() {
    if (Panel && Panel->activeInHierarchy()) Refresh();
}

void DebugConsole::Refresh() {
    std::lock_guard lock(feed_->mutex);
    // What came while the panel was hidden is written when it shows.
    if (!feed_->changed) return;
    feed_->changed = false;
    const std::size_t lines = feed_->lines.size();
    const std::size_t rows = Rows.size();
    for (std::size_t i = 0; i < rows; ++i) {
        engine::Text* text = Rows[i].Get();
        if (!text) continue;
        // The newest line on the bottom row.
        const std::size_t fromBottom = rows - 1 - i;
        if (fromBottom >= lines) {
            text->SetText("");
            continue;
        }
        const auto& [level, line] = feed_->lines[lines - 1 - fromBottom];
        text->SetText(line);
        text->SetColor(ColourOf(level));
    }
}

}  // namespace game
