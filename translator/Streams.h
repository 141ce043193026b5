#pragma once
// Where a translation's bytes come from and go to, and where its messages go. The program
// gives it file descriptors and the terminal; tests and fuzzers give it memory.

#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// The bytes of the full HPGL input.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`: how many were read, 0 at the end of the input, or -1 on a
    // read error (errno tells why; EINTR when a signal interrupted a blocked read).
    virtual long Read(unsigned char* buffer, std::size_t size) = 0;
    // The input's length for the progress line, or 0 when it is not known.
    virtual long long Size() const { return 0; }
};

// The simple HPGL output.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // All `size` bytes, or false on a write error (errno tells why).
    virtual bool Write(const char* bytes, std::size_t size) = 0;
};

// The two text channels: messages (the banner, diagnostics and failures, the program's standard
// output) and the console line (the progress, the terminal only, never standard output).
class DiagnosticSink {
  public:
    virtual ~DiagnosticSink() = default;
    virtual void Message(std::string_view text) = 0;
    virtual void Console(std::string_view) {}
};

// The longest message line the translator formats: room for a long path.
constexpr std::size_t MaxMessageLine = 4096 + 128;

// Formats one message as vprintf does and hands it to the sink, cut to `room` bytes less one
// (at most MaxMessageLine).
void SendFormattedMessage(DiagnosticSink& sink, std::size_t room, const char* format, va_list args);

// An input held in memory.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    long Read(unsigned char* buffer, std::size_t size) override;
    long long Size() const override { return static_cast<long long>(bytes_.size()); }

  private:
    std::string_view bytes_;
};

// An open file descriptor, read to its end. A seekable file's size feeds the progress line.
class FdSource : public ByteSource {
  public:
    explicit FdSource(int fd);
    long Read(unsigned char* buffer, std::size_t size) override;
    long long Size() const override { return size_; }

  private:
    int fd_;
    long long size_ = 0;
};

// Output collected in memory, up to `limit` bytes; more is a write error (EFBIG), so a caller
// that must bound its memory can.
class StringSink : public ByteSink {
  public:
    explicit StringSink(std::size_t limit = std::string::npos) : limit_(limit) {}
    bool Write(const char* bytes, std::size_t size) override;
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    std::size_t limit_;
};

// An open file descriptor; a write cut short by a signal goes on unless the user asked to stop.
class FdSink : public ByteSink {
  public:
    FdSink(int fd, const volatile std::sig_atomic_t* stop) : fd_(fd), stop_(stop) {}
    bool Write(const char* bytes, std::size_t size) override;

  private:
    int fd_;
    const volatile std::sig_atomic_t* stop_;
};

// Messages collected in memory; no console line.
class StringDiagnostics : public DiagnosticSink {
  public:
    void Message(std::string_view text) override { text_.append(text); }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};
