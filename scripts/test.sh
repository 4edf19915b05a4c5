#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test; then builds the
# calendar widgets and the parser fuzz tests with AddressSanitizer and UBSan
# and runs those tests again: the calendar tests walk every date the calendar
# offers through the lunar tables, the fuzz tests feed every reply and file
# parser a fixed-seed stream of random and damaged inputs. Before building it
# checks that every C++ source follows .clang-format (scripts/check_format.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
build_dir="${TINTARO_BUILD_DIR:-build}"
# The picture-writing runs are left out: scripts/screenshots.sh runs them.
# The page tests spend most of their time waiting for the simulated probe and
# the program's timers, not computing: at three a core the cores are still
# half idle, four a core keep them busy without crowding them.
ctest --test-dir "$build_dir" --output-on-failure -j"$(( 4 * $(nproc) ))" -LE screenshots

asan_dir="${build_dir}-asan"
asan_tests=(tst_DateCommonInfo tst_CalendarWidget tst_RangeSlider tst_ZDateTimeEdit tst_DeleteFocusGate
            fuzz_replies fuzz_files)
# Windows closed under their own wait for the probe or under their own
# message box, the box itself, and the program ended while its windows
# wait: AddressSanitizer looks for code of a window that runs after it was
# deleted. The program's process-wide objects
# (the port holder, the record of the probe's state) live until it ends,
# which LeakSanitizer would report, so these run without the leak check.
window_tests=(views_gamut_window views_menu_windows_close app_windows_under_waits app_exit app_exit_waits
              app_exit_download link_messagebox link_pagebusy link_deferred_clicks views_grey_gamma)
# Parts of the programs above (built with them) that run apart.
window_parts=(app_exit_waits_windows)
asan_generator=()
if [ ! -f "$asan_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  asan_generator=(-G Ninja)
fi
cmake -S . -B "$asan_dir" "${asan_generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTARO_SANITIZE=ON \
  -DTINTARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$asan_dir" -j"$(nproc)" --target "${asan_tests[@]}" "${window_tests[@]}"
regex="^($(IFS='|'; echo "${asan_tests[*]}"))\$"
ctest --test-dir "$asan_dir" --output-on-failure -j"$(nproc)" -R "$regex"
window_run=("${window_tests[@]}" "${window_parts[@]}")
window_regex="^($(IFS='|'; echo "${window_run[*]}"))\$"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$asan_dir" --output-on-failure -j"$(nproc)" -R "$window_regex"
