// load-plugin: a host program that knows nothing of the engine. It loads a
// shared object built on it (plugin.cpp) at run time and calls into it.
//
//   load-plugin PLUGIN.so [ARGUMENT...]   (the arguments go to the launcher)

#include <dlfcn.h>

#include <cstdio>
#include <vector>

typedef int (*RunFunction)(int argc, char** argv, int* updates, float* boxX);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: load-plugin PLUGIN.so [ARGUMENT...]\n");
        return 2;
    }
    // Every symbol resolved now: a plugin that misses part of the engine
    // fails here, not in the middle of a frame.
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::fprintf(stderr, "load-plugin: %s\n", dlerror());
        return 1;
    }
    RunFunction run = reinterpret_cast<RunFunction>(dlsym(plugin, "wick_plugin_run"));
    if (!run) {
        std::fprintf(stderr, "load-plugin: %s\n", dlerror());
        return 1;
    }
    std::vector<char*> arguments;
    arguments.push_back(argv[1]);
    for (int i = 2; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    int updates = 0;
    float boxX = 0.0f;
    const int status = run(static_cast<int>(arguments.size()) - 1, arguments.data(), &updates, &boxX);
    std::printf("the plugin ran: status %d, %d updates, the box at x %.1f\n", status, updates, boxX);
    // The plugin stays loaded: the engine inside it keeps process-wide
    // objects until exit.
    return status;
}
