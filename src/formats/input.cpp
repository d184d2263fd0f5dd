#include "formats/input.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kanwand {

std::unique_ptr<Input> Input::open(const std::string& name, std::size_t headBytes) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return nullptr;
  std::unique_ptr<Input> input(new Input());
  input->file_ = file;
  input->headBytes_ = std::max<std::size_t>(headBytes, 1);
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return nullptr;
  const std::uintmax_t size = std::filesystem::file_size(name, ec);
  if (!ec) input->size_ = size;
  return input;
}

Input::Input(std::string_view bytes) : size_(bytes.size()), bytes_(bytes), wholeRead_(true) {}

Input::~Input() {
  if (file_ != nullptr) std::fclose(file_);
}

void Input::readHead() {
  if (headRead_ || file_ == nullptr) return;
  headRead_ = true;
  // A small file gets no more room than its size and one byte to see its
  // end: every page of memory touched costs a start of the tool.
  std::size_t room = headBytes_;
  if (size_ && *size_ < headBytes_) room = static_cast<std::size_t>(*size_) + 1;
  head_.resize(room);
  std::size_t got = std::fread(head_.data(), 1, room, file_);
  if (got == room && room < headBytes_) {
    // The file has grown since its size was taken.
    head_.resize(headBytes_);
    got += std::fread(head_.data() + got, 1, headBytes_ - got, file_);
  }
  head_.resize(got);
  position_ = head_.size();
}

bool Input::moveTo(std::uint64_t at) {
  if (linesFromFile_) {
    // The line reader has moved the file on.
    const long now = std::ftell(file_);
    if (now < 0) return false;
    position_ = static_cast<std::uint64_t>(now);
  }
  if (at < position_) {
    if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
    position_ = 0;
  }
  char over[4096];
  while (at - position_ > sizeof over * 16) {
    // A long holds at least 2^31 - 1.
    const long step = static_cast<long>(std::min<std::uint64_t>(at - position_, 1 << 30));
    if (std::fseek(file_, step, SEEK_CUR) != 0) return false;
    position_ += static_cast<std::uint64_t>(step);
  }
  while (position_ < at) {
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(at - position_, sizeof over));
    if (std::fread(over, 1, part, file_) != part) return false;
    position_ += part;
  }
  return true;
}

bool Input::readAt(std::uint64_t at, char* into, std::size_t count) {
  if (file_ == nullptr || wholeRead_) {
    if (at > bytes_.size() || count > bytes_.size() - at) return false;
    bytes_.copy(into, count, static_cast<std::size_t>(at));
    return true;
  }
  readHead();
  if (at <= head_.size() && count <= head_.size() - at) {
    head_.copy(into, count, static_cast<std::size_t>(at));
    return true;
  }
  // The file ended, or could not be read, within its first bytes.
  if (head_.size() < headBytes_) return false;
  // A line reader on the file goes on where it stood.
  const long back = linesFromFile_ ? std::ftell(file_) : 0;
  if (back < 0) return false;
  const bool read = moveTo(at) && std::fread(into, 1, count, file_) == count;
  if (read) position_ += count;
  if (linesFromFile_ && std::fseek(file_, back, SEEK_SET) != 0) failed_ = true;
  return read;
}

std::string_view Input::bytes() {
  if (wholeRead_) return bytes_;
  wholeRead_ = true;
  readHead();
  if (head_.size() < headBytes_) {
    bytes_ = head_;
  } else {
    whole_ = head_;
    if (moveTo(head_.size())) {
      char buffer[1 << 16];
      std::size_t got = 0;
      while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) whole_.append(buffer, got);
    } else {
      failed_ = true;
    }
    bytes_ = whole_;
    // Lines read from the file start again from memory.
    lines_.reset();
    linesFromFile_ = false;
  }
  failed_ = failed_ || std::ferror(file_) != 0;
  return bytes_;
}

LineReader& Input::lines() {
  if (lines_) return *lines_;
  if (wholeRead_) {
    lines_ = std::make_unique<LineReader>(bytes_);
    return *lines_;
  }
  readHead();
  if (head_.size() < headBytes_ && std::ferror(file_) == 0) {
    // The whole file.
    lines_ = std::make_unique<LineReader>(std::string_view(head_));
  } else {
    if (!moveTo(head_.size())) failed_ = true;
    lines_ = std::make_unique<LineReader>(std::string_view(head_), file_);
    linesFromFile_ = true;
  }
  return *lines_;
}

bool Input::readError() const { return failed_ || (lines_ && lines_->readError()); }

}  // namespace kanwand
