#include "app/host/HostAdNetwork.h"

HostAdNetwork* HostAdNetwork::shared() {
    static HostAdNetwork s_network;
    return &s_network;
}
