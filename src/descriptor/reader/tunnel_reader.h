// Reader of TUNL nodes: every tunnel version into a tunnel_desc_t (completing data-less old
// tunnels), handed to the tunnel builder's registry. A singleton registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class tunnel_desc_t;

class tunnel_reader_t : public obj_reader_t {
public:
    static tunnel_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    obj_type get_type() const override { return obj_tunnel; }
    const char* get_type_name() const override { return "tunnel"; }

private:
    // A tunnel from a node without data becomes a road tunnel ("RoadTunnel") or a track tunnel.
    static void convert_old_tunnel(tunnel_desc_t* desc);
};
