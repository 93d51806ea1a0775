// Test support: runs a built engine program as a child process behind pipes, the way an
// interface does, in a chosen working directory. POSIX only (the tests run there).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A fresh directory under the system's temporary folder, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  bool Valid() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess() {
    CloseInput();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseDescriptor(output_);
    CloseDescriptor(error_);
  }
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Starts program with its working directory set to folder and the given arguments. False when
  // the process could not be created; a program that cannot be executed exits with code 127.
  bool Start(const std::string& program, const std::filesystem::path& folder,
             const std::vector<std::string>& arguments = {}) {
    std::vector<char*> argumentList{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
      argumentList.push_back(const_cast<char*>(argument.c_str()));
    }
    argumentList.push_back(nullptr);
    // Writing to an engine that has already ended must fail, not kill the test.
    signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps a second engine from holding this one's input open.
    int toChild[2], fromChild[2], errorFromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) return false;
    if (pipe2(errorFromChild, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      dup2(errorFromChild[1], STDERR_FILENO);
      if (chdir(folder.c_str()) != 0) _exit(126);
      execv(program.c_str(), argumentList.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    close(errorFromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    error_ = errorFromChild[0];
    return true;
  }

  // Sends one line with its line feed; false when the engine no longer reads.
  bool WriteLine(std::string_view line) {
    if (input_ < 0) return false;
    std::string text(line);
    text.push_back('\n');
    std::size_t done = 0;
    while (done < text.size()) {
      ssize_t count = write(input_, text.data() + done, text.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  }

  // The next line of standard output without its line end, or nothing when none came within the
  // time or the output ended.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      if (!ReadMore(output_, pending_, deadline)) return std::nullopt;
    }
  }

  // Everything the engine wrote to standard output that was not read as lines, up to its end.
  std::string ReadRemainingOutput(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (ReadMore(output_, pending_, deadline)) {
    }
    std::string rest;
    rest.swap(pending_);
    return rest;
  }

  // Everything the engine wrote to standard error, up to its end.
  std::string ReadError(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    while (ReadMore(error_, text, deadline)) {
    }
    return text;
  }

  // Closes the engine's standard input: it sees the end of its input.
  void CloseInput() { CloseDescriptor(input_); }

  // The exit code, -(signal number) for a process killed by a signal, or nothing when it did not
  // end within the time.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        if (WIFEXITED(status)) {
          exitCode_ = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
          exitCode_ = -WTERMSIG(status);
        }
        return exitCode_;
      }
      if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      usleep(2000);
    }
  }

 private:
  static void CloseDescriptor(int& descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
  }

  // Appends what the descriptor has; false at its end, on an error or when the time is up.
  static bool ReadMore(int descriptor, std::string& text,
                       std::chrono::steady_clock::time_point deadline) {
    if (descriptor < 0) return false;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd entry{descriptor, POLLIN, 0};
      int ready = poll(&entry, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char buffer[4096];
      ssize_t count = read(descriptor, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      text.append(buffer, static_cast<std::size_t>(count));
      return true;
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string pending_;
  std::optional<int> exitCode_;
};

}  // namespace korvel
