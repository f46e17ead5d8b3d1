#include "network/nwc_service.h"

#include "network/network_address.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"

nwc_service_t::~nwc_service_t() {
    if (socket_info) {
        for (uint32 i = 0; i < socket_info->get_count(); i++) delete (*socket_info)[i];
        delete socket_info;
    }
    if (owns_address_list) delete address_list;
}

void nwc_service_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(flag);
    packet->rdwr_long(number);
    switch (flag) {
    case SRVC_LOGIN_ADMIN:
    case SRVC_BAN_IP:
    case SRVC_UNBAN_IP:
    case SRVC_ANNOUNCE_SERVER:
    case SRVC_ADMIN_MSG:
    case SRVC_SHUTDOWN:
        packet->rdwr_str(text);
        break;
    case SRVC_GET_BLACK_LIST:
        if (packet->is_loading()) {
            if (owns_address_list) delete address_list;
            address_list = new address_list_t();
            owns_address_list = true;
        }
        if (address_list) {
            address_list->rdwr(packet);
        } else {
            address_list_t empty;
            empty.rdwr(packet);
        }
        break;
    case SRVC_GET_CLIENT_LIST:
        if (packet->is_loading() && !socket_info) socket_info = new vector_tpl<socket_info_t*>();
        socket_list_t::rdwr(packet, socket_info);
        break;
    default:
        break;
    }
}
