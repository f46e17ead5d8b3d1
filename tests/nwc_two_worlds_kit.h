// Test kit for tool commands between machines: a command's fields go as bytes over a TCP
// connection on 127.0.0.1 and come out as the receiving machine's own command, which a test
// then runs on another world.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "network/nwc_tool.h"

namespace two_worlds_kit {

inline void put32(std::vector<uint8>& out, uint32 v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8(v >> (8 * i)));
}
inline uint32 get32(const std::vector<uint8>& in, size_t& at) {
    uint32 v = 0;
    for (int i = 0; i < 4 && at < in.size(); i++) v |= uint32(in[at++]) << (8 * i);
    return v;
}

// The fields a receiving machine needs: company, id, parameter, flags, position, init and
// the tool's own state.
inline std::vector<uint8> encode(const nwc_tool_t& c) {
    std::vector<uint8> out;
    put32(out, c.player_nr);
    put32(out, c.tool_id);
    put32(out, c.flags);
    put32(out, uint32(uint16(c.pos.x)) | uint32(uint16(c.pos.y)) << 16);
    put32(out, uint32(uint8(c.pos.z)) | (c.init ? 0x100u : 0u));
    put32(out, (uint32)c.default_param.size());
    out.insert(out.end(), c.default_param.begin(), c.default_param.end());
    put32(out, (uint32)c.custom_data.size());
    out.insert(out.end(), c.custom_data.begin(), c.custom_data.end());
    return out;
}

// Sends bytes from one end of a loopback TCP connection and returns what the other end read.
inline std::vector<uint8> over_loopback(const std::vector<uint8>& bytes) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, (sockaddr*)&addr, sizeof(addr));
    listen(listener, 1);
    socklen_t len = sizeof(addr);
    getsockname(listener, (sockaddr*)&addr, &len);
    const int sender = socket(AF_INET, SOCK_STREAM, 0);
    std::vector<uint8> got;
    if (connect(sender, (sockaddr*)&addr, sizeof(addr)) == 0) {
        const int receiver = accept(listener, nullptr, nullptr);
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(sender, bytes.data() + sent, bytes.size() - sent, 0);
            if (n <= 0) break;
            sent += (size_t)n;
        }
        shutdown(sender, SHUT_WR);
        uint8 buf[4096];
        ssize_t n;
        while ((n = recv(receiver, buf, sizeof(buf), 0)) > 0) got.insert(got.end(), buf, buf + n);
        close(receiver);
    }
    close(sender);
    close(listener);
    return got;
}

// The receiving machine's command from the bytes; it was sent by another client, so it runs
// without the local flag. tool only fills the constructor and is not kept.
inline std::unique_ptr<nwc_tool_t> decode(const std::vector<uint8>& in, tool_t* tool) {
    auto c = std::make_unique<nwc_tool_t>(nullptr, tool, koord3d::invalid, 0, 0, false);
    size_t at = 0;
    c->player_nr = (uint8)get32(in, at);
    c->tool_id = (uint16)get32(in, at);
    c->flags = (uint8)get32(in, at);
    const uint32 xy = get32(in, at);
    const uint32 z = get32(in, at);
    c->pos = koord3d(sint16(xy & 0xFFFF), sint16(xy >> 16), sint8(z & 0xFF));
    c->init = (z & 0x100u) != 0;
    const uint32 param = get32(in, at);
    c->default_param.assign(in.begin() + (long)at, in.begin() + (long)(at + param));
    at += param;
    const uint32 data = get32(in, at);
    c->custom_data.assign(in.begin() + (long)at, in.begin() + (long)(at + data));
    c->tool_client_id = 0xFFFFFFFFu;
    return c;
}

} // namespace two_worlds_kit
