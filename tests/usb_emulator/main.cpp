// quadrel-usb-emulator: runs a command against emulated USB interface modules made from a
// bench file, so quadrelctl and the window go their real way (hidapi, libusb, usbfs) to a
// bench's modules and drivers. The bench is held from start to end, as the simulated
// backend holds it, and written back when the drivers' state changed.
#include <glib-unix.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/sim_backend.h"
#include "emulated_bus.h"
#include "emulator_options.h"

namespace {

volatile sig_atomic_t childPid = 0;

// A signal from the terminal reached the whole process group, the child too; one sent to
// this process alone (kill, a test's timeout) is passed on.
void Forward(int signal, siginfo_t* info, void*) {
  if (info->si_code != SI_KERNEL && childPid > 0) ::kill(childPid, signal);
}

struct Child {
  GMainLoop* loop = nullptr;
  int status = 0;
};

void OnChildExit(GPid, gint status, gpointer data) {
  childPid = 0;  // reaped: its number may go to another process
  auto* child = static_cast<Child*>(data);
  child->status = status;
  g_main_loop_quit(child->loop);
}

// The exit status a shell gives for the child's wait status.
int ShellStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qdr;
  std::vector<std::string> args(argv + 1, argv + argc);
  usbemu::EmulatorOptions options;
  std::string error;
  if (!usbemu::ParseEmulatorOptions(args, options, error)) {
    std::fprintf(stderr, "quadrel-usb-emulator: %s\n%s", error.c_str(), usbemu::kEmulatorUsage);
    return 2;
  }

  auto bench = sim::MakeSimulatedBench(options.bench, error);
  if (!bench) {
    std::fprintf(stderr, "quadrel-usb-emulator: %s\n", error.c_str());
    return 1;
  }
  if (bench->Open() == 0 && !bench->Snapshot().modules.empty()) {
    std::fprintf(stderr, "quadrel-usb-emulator: %s\n", bench->LastError().c_str());
    return 1;
  }

  int result = 1;
  {
    usbemu::EmulatedBus bus(*bench, options.vendorId, options.nodeMode,
                            usbemu::DeviceFaults{options.claimBusy, options.kernelDriver});
    if (!bus.Error().empty()) {
      std::fprintf(stderr, "quadrel-usb-emulator: %s\n", bus.Error().c_str());
      bus.Shutdown();
      bench->Close();
      return 1;
    }
    // set but empty counts as unset, as the kit reads it
    if (const char* vendor = std::getenv("VIAKIT_VENDOR_ID"); vendor == nullptr || *vendor == '\0') {
      char text[8];
      std::snprintf(text, sizeof text, "%04X", options.vendorId);
      ::setenv("VIAKIT_VENDOR_ID", text, 1);
    }

    struct sigaction forward {};
    forward.sa_sigaction = Forward;
    forward.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&forward.sa_mask);
    ::sigaction(SIGINT, &forward, nullptr);
    ::sigaction(SIGTERM, &forward, nullptr);

    std::vector<char*> command;
    std::string wrapper = "umockdev-wrapper";
    command.push_back(wrapper.data());
    for (auto& arg : options.command) command.push_back(arg.data());
    command.push_back(nullptr);
    // a signal between the fork and childPid's store waits, instead of being lost
    sigset_t forwarded;
    sigemptyset(&forwarded);
    sigaddset(&forwarded, SIGINT);
    sigaddset(&forwarded, SIGTERM);
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &forwarded, &previous);
    const pid_t pid = ::fork();
    if (pid > 0) childPid = pid;
    if (pid == 0) {
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
      std::perror("quadrel-usb-emulator: fork");
    } else if (pid == 0) {
      ::execvp(command[0], command.data());
      std::fprintf(stderr, "quadrel-usb-emulator: umockdev-wrapper could not be started: %s\n", std::strerror(errno));
      ::_exit(127);
    } else {
      Child child;
      child.loop = g_main_loop_new(nullptr, FALSE);
      g_child_watch_add(pid, OnChildExit, &child);
      g_main_loop_run(child.loop);
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_main_loop_unref(child.loop);
      childPid = 0;
      result = ShellStatus(child.status);
    }
    bus.Shutdown();
  }
  bench->Close();
  if (!bench->SaveError().empty()) {
    std::fprintf(stderr, "quadrel-usb-emulator: the bench was not written back: %s\n", bench->SaveError().c_str());
    if (result == 0) result = 1;
  }
  return result;
}
