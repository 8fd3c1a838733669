"""What every test peer does so that no test can leave it running: it ends with its parent."""

import ctypes
import signal


def die_with_parent():
    """Asks the kernel for SIGTERM when the process that started this peer ends (Linux only)."""
    PR_SET_PDEATHSIG = 1
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass
