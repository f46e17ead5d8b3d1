#include "network/network_file_transfer.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "jorloadingscreen.h"
#include "jorsys.h"
#include "network/network_socket_list.h"
#include "network/nwc_game.h"

uint32 network_max_file_size = 1u << 30;

namespace {
// The file is read in blocks of this size; SEND_BLOCKS of them make one send (below the 64 KiB
// a single send may carry), RECEIVE_BLOCKS the most one receive takes.
constexpr size_t BLOCK = 1024;
constexpr size_t SEND_BLOCKS = 63;
constexpr size_t RECEIVE_BLOCKS = 64;
} // namespace

std::string network_user_file(const char* name) {
    std::string path = env_t::user_dir ? env_t::user_dir : "";
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

const char* network_send_file(uint32 client_id, const char* filename) {
    static const char* const who = "network_send_file";
    FILE* fp = dr_fopen(filename, "rb");
    if (!fp) {
        dbg->warning(who, "could not open file %s", filename);
        return "Could not open file";
    }
    fseek(fp, 0, SEEK_END);
    const long length = ftell(fp);
    rewind(fp);
    if (length < 0 || (unsigned long)length > 0xFFFFFFFFul) {
        fclose(fp);
        return "Could not open file";
    }
    nwc_game_t announce((uint32)length);
    SOCKET s = INVALID_SOCKET;
    if (client_id < socket_list_t::get_count()) {
        const socket_info_t& info = socket_list_t::get_client(client_id);
        if (info.is_active()) s = info.socket;
    }
    if (s == INVALID_SOCKET || !announce.send(s)) {
        fclose(fp);
        return "Client closed connection during transfer";
    }
    if (length > 0) {
        loadingscreen_t screen(translator::translate("Transferring game ..."), (uint32)length);
        // Whole runs of blocks go out in one send: a system call and a progress update per
        // 1024 bytes cost several times the copy itself. The bytes on the wire are the same.
        std::vector<char> buffer(SEND_BLOCKS * BLOCK);
        long sent = 0;
        while (sent < length) {
            const size_t got = fread(buffer.data(), 1, buffer.size(), fp);
            if (got == 0) break;
            uint16 count = 0;
            if (!network_send_data(s, buffer.data(), (uint16)got, count, 250) || count != got) {
                socket_list_t::remove_client(s);
                fclose(fp);
                return "Client closed connection during transfer";
            }
            sent += (long)got;
            screen.set_progress((uint32)sent);
        }
    }
    fclose(fp);
    return nullptr;
}

const char* network_receive_file(SOCKET s, const char* save_as, sint64 length, int timeout) {
    static const char* const who = "network_receive_file";
    dr_remove(save_as);
    dbg->message(who, "File size %li", (long)length);
    if (length <= 0) return nullptr;
    if ((uint64)length > network_max_file_size) {
        dbg->warning(who, "file of %lli bytes is beyond the limit of %u", (long long)length,
                     network_max_file_size);
        return "Not enough bytes transferred";
    }
    loadingscreen_t screen(translator::translate("Transferring game ..."), (uint32)length);
    FILE* fp = dr_fopen(save_as, "wb");
    if (!fp) return "Not enough bytes transferred";
    std::vector<char> buffer(RECEIVE_BLOCKS * BLOCK);
    sint64 received = 0;
    bool write_failed = false;
    while (received < length) {
        const size_t want = (size_t)std::min<sint64>((sint64)buffer.size(), length - received);
        // What has arrived is taken at once; only an empty socket is waited for.
        ssize_t got = recv(s, buffer.data(), want, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (timeout > 0 && !network_wait_for(s, POLLIN, 10000)) {
                dbg->warning(who, "Timeout during transfer: %s", strerror(errno));
                break;
            }
            continue;
        }
        if (got == 0) break;
        if (got < 0) {
            dbg->warning(who, "recv failed with %i", (int)got);
            break;
        }
        if (fwrite(buffer.data(), 1, (size_t)got, fp) != (size_t)got) {
            write_failed = true;
            break;
        }
        received += got;
        screen.set_progress((uint32)received);
    }
    if (fclose(fp) != 0) write_failed = true;
    if (received == length && !write_failed) return nullptr;
    // A partial game is of no use and must not be loaded by mistake.
    dr_remove(save_as);
    return "Not enough bytes transferred";
}
