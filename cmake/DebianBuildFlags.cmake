# Debian's hardening flags, from dpkg-buildflags with every hardening feature
# on (stack protector, _FORTIFY_SOURCE, format checks, full RELRO with
# immediate binding), for every optimised build: what is tested is what is
# packaged. The build type keeps choosing optimisation and debugging
# information, and debugging information keeps its real paths. Left out
# under the sanitizers and the fuzzer, which bring their own checks, and in
# unoptimised builds, where _FORTIFY_SOURCE does nothing but warn.
option(KAVRELON_HARDENING "Compile and link with Debian's hardening flags (dpkg-buildflags)" ON)

if(KAVRELON_HARDENING AND NOT KAVRELON_SANITIZE AND NOT KAVRELON_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(KAVRELON_DPKG_BUILDFLAGS dpkg-buildflags)
  if(KAVRELON_DPKG_BUILDFLAGS)
    # A cross build asks for the flags of the target's architecture (the
    # toolchain file names it).
    set(host_arch "")
    if(KAVRELON_DEB_HOST_ARCH)
      set(host_arch DEB_HOST_ARCH=${KAVRELON_DEB_HOST_ARCH})
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${host_arch}
                ${KAVRELON_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-f(file|debug|macro)-prefix-map=")
      set(kavrelon_${kind} ${flags})
    endforeach()
    add_compile_options(${kavrelon_CPPFLAGS} ${kavrelon_CXXFLAGS})
    add_link_options(${kavrelon_LDFLAGS})
    string(JOIN " " flags ${kavrelon_CPPFLAGS} ${kavrelon_CXXFLAGS} ${kavrelon_LDFLAGS})
    message(STATUS "Hardening flags from dpkg-buildflags: ${flags}")
  else()
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags (scripts/setup.sh package installs dpkg-dev)")
  endif()
endif()
