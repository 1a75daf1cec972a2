#include "net/client/CookieDialer.h"

#include <span>

#include "net/codec/ConnectCookie.h"

namespace net {
namespace {

// Each thread services one host at a time.
thread_local CookieDialer* servicing = nullptr;

}  // namespace

CookieDialer::CookieDialer(ENetHost* host) : host_(host), random_(std::random_device{}()) {
    if (host_) host_->intercept = &CookieDialer::Intercept;
}

CookieDialer::~CookieDialer() {
    if (host_) host_->intercept = nullptr;
}

int CookieDialer::Dial(const ENetAddress& address, std::size_t channels, bool askCookie) {
    Dialing d;
    d.address = address;
    d.channels = channels;
    d.nonce = static_cast<std::uint32_t>(random_());
    if (askCookie) {
        Ask(d);
    } else {
        d.answered = true;
        d.peer = host_ ? enet_host_connect(host_, &d.address, d.channels, 0) : nullptr;
    }
    const int id = nextDial_++;
    dials_.emplace(id, d);
    return id;
}

void CookieDialer::Ask(Dialing& d) {
    d.nextRequest = Clock::now() + kResendAfter;
    if (!host_) return;
    const auto request = EncodeCookieRequest(d.nonce);
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(request.data());
    buffer.dataLength = request.size();
    enet_socket_send(host_->socket, &d.address, &buffer, 1);
}

int CookieDialer::Intercept(ENetHost* host, ENetEvent*) {
    return servicing && servicing->host_ == host && servicing->Read() ? 1 : 0;
}

bool CookieDialer::Read() {
    const std::span<const std::uint8_t> datagram(host_->receivedData, host_->receivedDataLength);
    if (!IsCookieDatagram(datagram)) return false;
    const auto answer = DecodeCookieAnswer(datagram);
    if (!answer) return true;  // ours to drop
    for (auto& [id, d] : dials_) {
        if (d.answered || d.nonce != answer->nonce || d.address.host != host_->receivedAddress.host ||
            d.address.port != host_->receivedAddress.port)
            continue;
        d.answered = true;
        d.cookie = answer->cookie;
    }
    return true;
}

void CookieDialer::StartAnswered() {
    bool started = false;
    for (auto& [id, d] : dials_)
        if (d.answered && !d.peer && host_) {
            d.peer = enet_host_connect(host_, &d.address, d.channels, d.cookie);
            started = true;
        }
    if (started) enet_host_flush(host_);  // the requests leave now
}

int CookieDialer::Service(ENetEvent* event, std::uint32_t timeoutMs) {
    if (!host_) return -1;
    const auto now = Clock::now();
    for (auto& [id, d] : dials_)
        if (!d.answered && now >= d.nextRequest) Ask(d);
    StartAnswered();
    CookieDialer* previous = servicing;
    servicing = this;
    const int r = enet_host_service(host_, event, timeoutMs);
    servicing = previous;
    // Not while an event waits for the caller: a disconnection's slot is free as soon as
    // its event is out, and a connection started now could take it before the caller
    // has heard that the old one ended (it would look like the new one ending).
    if (r <= 0) StartAnswered();
    return r;
}

ENetPeer* CookieDialer::PeerOf(int dial) const {
    auto it = dials_.find(dial);
    return it == dials_.end() ? nullptr : it->second.peer;
}

void CookieDialer::Forget(int dial) { dials_.erase(dial); }

}  // namespace net
