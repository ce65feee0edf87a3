#include "import/source_reader.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <istream>

namespace szotar::import {
namespace {

constexpr std::size_t kChunk = 1 << 16;

class StreamSource : public ByteSource {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    in_.read(buffer, static_cast<std::streamsize>(size));
    if (in_.bad()) throw SourceFailure("cannot read standard input");
    return static_cast<std::size_t>(in_.gcount());
  }

 private:
  std::istream& in_;
};

// zlib reads a plain file as it is and a gzip file decompressed.
class FileSource : public ByteSource {
 public:
  explicit FileSource(gzFile file) : file_(file) {}
  ~FileSource() override { gzclose(file_); }
  std::size_t Read(char* buffer, std::size_t size) override {
    const int got = gzread(file_, buffer, static_cast<unsigned>(size));
    if (got < 0) {
      int code = 0;
      const char* message = gzerror(file_, &code);
      throw SourceFailure(code == Z_ERRNO ? std::strerror(errno) : message);
    }
    return static_cast<std::size_t>(got);
  }

 private:
  gzFile file_;
};

}  // namespace

void RequireRegularFile(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) throw SourceFailure(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw SourceFailure("it is a directory");
  if (!S_ISREG(info.st_mode)) throw SourceFailure("it is not a regular file");
}

std::unique_ptr<ByteSource> OpenSource(const std::string& name, std::istream& in) {
  if (name == "-") return std::make_unique<StreamSource>(in);
  RequireRegularFile(name);
  gzFile file = gzopen(name.c_str(), "rb");
  if (file == nullptr) throw SourceFailure(errno != 0 ? std::strerror(errno) : "cannot open it");
  gzbuffer(file, kChunk);
  return std::make_unique<FileSource>(file);
}

bool LineReader::Fill() {
  if (ended_) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  const std::size_t got = source_.Read(buffer_.data() + old, kChunk);
  buffer_.resize(old + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

bool LineReader::Next(std::string_view& line) {
  std::size_t searched = start_;
  for (;;) {
    const auto end = buffer_.find(end_, searched);
    if (end != std::string::npos) {
      line = std::string_view(buffer_).substr(start_, end - start_);
      start_ = end + 1;
      break;
    }
    if (buffer_.size() - start_ > kLongestSourceLine)
      throw SourceFailure("line " + std::to_string(number_ + 1) + " is longer than " +
                          std::to_string(kLongestSourceLine) +
                          " bytes: this is no dictionary source");
    searched = buffer_.size() - start_;
    if (!Fill()) {
      if (start_ == buffer_.size()) return false;
      line = std::string_view(buffer_).substr(start_);
      start_ = buffer_.size();
      break;
    }
    searched += start_;  // Fill moved the unread bytes to the front
  }
  ++number_;
  return true;
}

}  // namespace szotar::import
