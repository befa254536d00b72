#!/usr/bin/env bash
# Each folder of src/ includes only itself and the folders of the layers below it, lowest first:
#   lang (the text tables, which include nothing of ours), platform, core, vehicle, link,
#   then tasks, livedata, can and report side by side (none includes another), then ui, then app.
# Every include form counts: quotes or angle brackets, from src/ or from the file's own folder, through ./, ../ or
# another folder. The includes that go against the layers today are listed below, each with its reason; any other one
# fails the check, with its file, line and include. Prints a note for a listed one that has gone.
set -euo pipefail
cd "$(dirname "$0")/../src"

layers='
lang      0
platform  1
core      2
vehicle   3
link      4
tasks     5
livedata  5
can       5
report    5
ui        6
app       7
'

# One line each: the including file and the header it reaches, both from src/, then why.
allowed='
platform/ini_file.cpp           core/text_utils.h          the INI file compares and trims with the text helpers
platform/usb_devices.cpp        core/hex_utils.h           a USB id is read with the hex helpers
link/connection.cpp             ui/display.h               the connection shows its progress, log and buttons
link/connection.cpp             ui/FRM_SelectMake.h        the connection asks for the make
link/connection.cpp             ui/FRM_SelectECU.h         the connection asks which unit to talk to
link/connection.cpp             tasks/oem/oem.h            the make procedures run nested in the connection
link/connection.cpp             tasks/live_data_task.h     live values forget what they showed when the link is lost
link/connection.cpp             livedata/chart_task.h      the chart forgets what it showed when the link is lost
link/connection_log.cpp         ui/display.h               the connection log is written into the window
link/console_commands.cpp       ui/display.h               the console commands answer in the console
link/console_commands.cpp       ui/FRM_SelectMake.h        the console command that chooses the make
link/console_commands.cpp       tasks/oem/oem.h            the make name for code descriptions and the status bar
link/ecu_scan.cpp               tasks/oem/oem.h            the make scans run nested in the unit scan
link/ecu_discovery.cpp          tasks/oem/oem.h            the make discovery runs nested in the unit discovery
link/elm_transport.cpp          ui/display.h               the console echo of adapter lines
link/multiplexer.cpp            ui/display.h               port messages in the console
link/replay.cpp                 ui/display.h               a replay selects the tabs and the O2 sensor as recorded
link/script_player.cpp          ui/display.h               a script writes, clears and saves the console
link/self_test.cpp              ui/display.h               the self-test writes its results in the console
tasks/dtc_task.cpp              ui/display.h               the codes are shown in the window
tasks/dtc_task.cpp              ui/FRM_WaitReading.h       the reading-progress window
tasks/dtc_clear.cpp             ui/display.h               the clear is shown in the window
tasks/dtc_clear.cpp             ui/FRM_WaitReading.h       the reading-progress window
tasks/freeze_frame_task.cpp     ui/display.h               the freeze frame is shown in the window
tasks/live_data_task.cpp        ui/display.h               the live values are shown in the window
tasks/live_data_task.cpp        ui/FRM_WaitReading.h       the reading-progress window
tasks/live_data_task.cpp        ui/FRM_SensorRangeResult.h the range check shows its result window
tasks/o2_test_task.cpp          ui/display.h               the O2 tests are shown in the window
tasks/onboard_test_task.cpp     ui/display.h               the on-board tests are shown in the window
tasks/vehicle_info_task.cpp     ui/display.h               the vehicle information is shown in the window
tasks/vehicle_info_task.cpp     ui/FRM_WaitReading.h       the reading-progress window
tasks/diag_record.cpp           ui/display.h               a loaded diagnosis is shown in the window
tasks/diag_record.cpp           ui/FRM_DiagLoadRecord.h    the list of saved diagnoses
tasks/diag_record.cpp           ui/FRM_DiagSaveRecord.h    the name box of a diagnosis to save
livedata/chart_task.cpp         can/can_task.h             the chart signal mode needs the CAN monitor idle
livedata/FRM_Chart.cpp          ui/FRM_Main.h              the chart window sits on the main window, opens its help
livedata/consumption.cpp        ui/FRM_Developer.h         the dashboard timings go to the developer window
can/FRM_CANalyser.cpp           livedata/chart_task.h      the analyser feeds its signals to the chart
can/FRM_CANalyser.cpp           livedata/FRM_Chart.h       the analyser opens the chart window for its signals
can/FRM_CANalyser.cpp           ui/FRM_Main.h              the analyser sits on the main window, opens its help
report/report_acquisition.cpp   tasks/dtc_task.h           the report reads the codes into the tasks list
report/report_acquisition.cpp   tasks/oem/oem.h            the report opens units and reads codes by the make
report/report_acquisition.cpp   tasks/oem/results.h        whether a unit answered the code read of its make
report/FRM_ReportVehicle.cpp    tasks/oem/makes.h          the make name is the default brand
report/FRM_ReportVehicle.cpp    ui/FRM_Main.h              the wizard page belongs to the main window
report/FRM_ReportEcus.cpp       ui/FRM_Main.h              the wizard page belongs to the main window
report/FRM_ReportFtcs.cpp       ui/FRM_Main.h              the wizard page belongs to the main window
report/FRM_ReportGenerate.cpp   ui/FRM_Main.h              the wizard page belongs to the main window
'

files=$(mktemp)
trap 'rm -f "$files"' EXIT
find . -type f | sed 's|^\./||' >"$files"
# Every include line of every file, as file:line:text.
status=0
found=$(grep -rnIE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' . | sed 's|^\./||' |
    awk -v root="$PWD" -v layersText="$layers" -v allowedText="$allowed" -v files="$files" '
    function folderOf(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : "app" }
    # The path from src/ of a path given from src/ or from the root, without ".", ".." or doubled slashes; "" when it
    # lies outside src/.
    function normal(path,    parts, count, i, depth, kept, out) {
        if (substr(path, 1, 1) != "/")
            path = root "/" path
        count = split(path, parts, "/")
        depth = 0
        for (i = 1; i <= count; i++) {
            if (parts[i] == "" || parts[i] == ".")
                continue
            if (parts[i] == "..") {
                if (depth > 0)
                    depth--
                continue
            }
            kept[++depth] = parts[i]
        }
        out = ""
        for (i = 1; i <= depth; i++)
            out = out "/" kept[i]
        return substr(out, 1, length(root) + 1) == root "/" ? substr(out, length(root) + 2) : ""
    }
    BEGIN {
        while ((getline line < files) > 0)
            exists[line] = 1
        count = split(layersText, rows, "\n")
        for (i = 1; i <= count; i++)
            if (split(rows[i], cell, " ") == 2)
                layer[cell[1]] = cell[2]
        count = split(allowedText, rows, "\n")
        for (i = 1; i <= count; i++)
            if (split(rows[i], cell, " ") >= 2)
                listed[cell[1] " " cell[2]] = 1
        bad = 0
    }
    {
        # file:line:text
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        number = rest; sub(/:.*/, "", number)
        text = substr(rest, length(number) + 2)
        named = text; sub(/^[^<"]*[<"]/, "", named); sub(/[>"].*$/, "", named)
        from = folderOf(file)
        if (!(from in layer)) {
            print file ":" number ": the folder " from " has no layer"
            bad = 1
            next
        }
        # As the compiler looks: beside the file first, then from src/.
        here = file; sub(/[^\/]*$/, "", here)
        target = normal(here named)
        if (!(target in exists))
            target = normal(named)
        if (!(target in exists))
            next # a header of the system or of a library
        to = folderOf(target)
        if (!(to in layer)) {
            print file ":" number ": " text " (the folder " to " has no layer)"
            bad = 1
            next
        }
        if (to == from || layer[to] < layer[from])
            next
        seen[file " " target] = 1
        if ((file " " target) in listed)
            next
        print file ":" number ": " text "   (" from " reaches " to ")"
        bad = 1
    }
    END {
        for (entry in listed)
            if (!(entry in seen))
                print "note: listed but no longer included: " entry > "/dev/stderr"
        exit bad
    }') || status=$?
if [ "$status" -ne 0 ]; then
    echo "An include reaches above its folder's layer, or a folder beside it on the same layer:"
    echo "$found"
    exit 1
fi
echo "Every folder includes only its own layer's folder and those below it, but for the listed includes"
