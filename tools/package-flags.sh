# Sourced by tools/package.sh and ./test.sh: the Debian package's compile and link flags, Debian's
# hardening as dpkg-buildflags gives it, without -g (the package's programs are stripped). The
# release build of ./test.sh uses them too, so the tests run the code the package ships, and the
# package can be made from that build (tools/package.sh --from build).
xylotrace_package_flags() {
  local cppflags cxxflags
  cppflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
  cxxflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
  cxxflags=" $cxxflags "
  cxxflags=${cxxflags// -g / }
  cxxflags=${cxxflags# }
  XYLOTRACE_CXXFLAGS="$cppflags ${cxxflags% }"
  XYLOTRACE_LDFLAGS=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
}
