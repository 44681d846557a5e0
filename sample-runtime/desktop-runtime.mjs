// Loaded with "--import" before the service script. It gives the process a recognisable name
// and owns the shutdown handshake with the desktop shell, so the service script itself only
// serves: the shell writes "OV_SHUTDOWN" and a line feed, or simply closes our standard input.
import { createInterface } from 'node:readline';

const SHUTDOWN_LINE = 'OV_SHUTDOWN';

process.title = 'orvanta-caption-service';

// Saved presentations are written to a temporary file and renamed into place, so ending at
// once never leaves a half-written presentation behind; waiting for open event streams could
// take forever.
const input = createInterface({ input: process.stdin, crlfDelay: Infinity });
input.on('line', (line) => {
  if (line === SHUTDOWN_LINE) process.exit(0);
});
input.on('close', () => process.exit(0));
