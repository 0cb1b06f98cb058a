#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The application source on PipeWire, spoken natively, with native players.
# shellcheck source=/dev/null
source "$E2E_STATE/pipewire/client.env"
export PLAYER=pw-play
# shellcheck source=tests/e2e/application_source_test.sh
source "$(dirname "$0")/application_source_test.sh"
