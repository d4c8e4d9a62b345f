#pragma once

// Everything an engine user needs, in one include.

#include "base/WKArray.h"
#include "base/WKAutoreleasePool.h"
#include "base/WKDataVisitor.h"
#include "base/WKLog.h"
#include "base/WKObject.h"
#include "base/WKPoolManager.h"
#include "base/WKScriptEngineManager.h"
#include "platform/WKGL.h"
#include "platform/host/GLHost.h"
#include "platform/host/HostClock.h"
#include "platform/host/HostPaths.h"
#include "platform/host/headless/HeadlessGLHost.h"
#include "support/wkCArray.h"
