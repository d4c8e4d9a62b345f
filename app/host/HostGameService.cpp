#include "app/host/HostGameService.h"

HostGameService* HostGameService::shared() {
    static HostGameService s_service;
    return &s_service;
}
