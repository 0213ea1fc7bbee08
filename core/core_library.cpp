// The shared library's own translation unit. The C interface's entry points live in core/ffi,
// whose archive the library takes whole; this file only gives the library a source of its own.
namespace tandra {
namespace {
[[maybe_unused]] constexpr int library_marker = 0;
}
}  // namespace tandra
