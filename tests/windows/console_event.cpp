// Sends a console's control event to a running program by its name, as
// Windows' console does: a thread started in that program at
// kernelbase's CtrlRoutine, which runs its console handlers (wine's
// GenerateConsoleCtrlEvent reaches no program whose console has no
// terminal, and wine has no window whose closing sends CTRL_CLOSE_EVENT).
// System DLLs lie at one address in every process of a session, so the
// routine's address here is the target's.
//   console_event.exe PROGRAM.exe break|close
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 || (std::wcscmp(argv[2], L"break") != 0 && std::wcscmp(argv[2], L"close") != 0)) {
        std::fprintf(stderr, "console_event: usage: console_event.exe PROGRAM.exe break|close\n");
        return 2;
    }
    const DWORD event = std::wcscmp(argv[2], L"break") == 0 ? CTRL_BREAK_EVENT : CTRL_CLOSE_EVENT;
    const LPTHREAD_START_ROUTINE routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    if (!routine) {
        std::fprintf(stderr, "console_event: kernelbase.dll has no CtrlRoutine\n");
        return 1;
    }
    const HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    DWORD pid = 0;
    for (BOOL more = Process32FirstW(all, &entry); more && pid == 0; more = Process32NextW(all, &entry)) {
        if (_wcsicmp(entry.szExeFile, argv[1]) == 0) {
            pid = entry.th32ProcessID;
        }
    }
    CloseHandle(all);
    if (pid == 0) {
        std::fprintf(stderr, "console_event: no process %ls\n", argv[1]);
        return 1;
    }
    const HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                           PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, pid);
    const HANDLE thread = process ? CreateRemoteThread(process, nullptr, 0,
                                                       routine,
                                                       reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0,
                                                       nullptr)
                                  : nullptr;
    if (!thread) {
        std::fprintf(stderr, "console_event: cannot start a thread in process %lu (error %lu)\n", pid,
                     GetLastError());
        return 1;
    }
    CloseHandle(thread);
    CloseHandle(process);
    return 0;
}
