#pragma once

// The whole engine for programs that start it: the core, the host
// interfaces and backends, the Linux shell and the launcher. Game code
// includes engine/wick.h instead.

#include "engine/wick.h"
#include "engine/platform/host/GLHost.h"
#include "engine/platform/host/HostClock.h"
#include "engine/platform/host/HostEventForwarder.h"
#include "engine/platform/host/HostEvents.h"
#include "engine/platform/host/HostFileWriter.h"
#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostMainQueue.h"
#include "engine/platform/host/HostNotificationCenter.h"
#include "engine/platform/host/HostOperationQueue.h"
#include "engine/platform/host/HostOutputCheck.h"
#include "engine/platform/host/HostPaths.h"
#include "engine/platform/host/HostQuote.h"
#include "engine/platform/host/HostRunningCopy.h"
#include "engine/platform/host/HostSleeper.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/host/sdl/SDLInputMap.h"
#include "engine/platform/host/sdl/SDLTouchIdMap.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDeviceInfo.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKES2Renderer.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/platform/linux/WKLauncher.h"
