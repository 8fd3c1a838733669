/*
 * Replaces a file in one step by filling a temporary file beside it and renaming that over the
 * target, so a reader of the name meets the old content or the new, not a half-written mix.
 */
#include "backend/atomic_file/atomic_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "backend/atomic_file/temp_file.hpp"

namespace korvane::backend::atomic_file {

Result<void> write(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                   const WriteOptions& options) {
  auto state = check_target(target);
  if (!state.ok()) return state.error();
  auto resolved = resolve_target(target);
  if (!resolved.ok()) return resolved.error();

  // A replaced file keeps its permission bits; until they are set the temporary file is
  // readable by its owner only.
  const mode_t create_mode = state->exists ? 0600 : static_cast<mode_t>(options.new_file_mode & 07777);
  auto temp = create_temp(resolved->parent_path(), create_mode, default_random_char());
  if (!temp.ok()) return temp.error();
  // Set through the handle before any byte is written. Unlike the mode given at creation, fchmod
  // is not cut by the umask, so a file with bits 0664 keeps them under umask 022.
  if (state->exists && ::fchmod(temp->fd(), state->permission_bits) != 0) return fail(std::strerror(errno));

  if (auto written = write_all(temp->fd(), bytes); !written.ok()) return written;
  return persist(std::move(*temp), *resolved);
}

Result<void> write(const std::filesystem::path& target, std::string_view bytes, const WriteOptions& options) {
  return write(target, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options);
}

}  // namespace korvane::backend::atomic_file
