// The settings the desktop shell passes in the environment. The service reads nothing else
// from it: the shell clears the environment before the launch.
import path from 'node:path';

export class SettingsError extends Error {}

// The shell's secret: 32 random bytes as lowercase hex.
const ACCESS_TOKEN = /^[0-9a-f]{64}$/;

export function readSettings(env) {
  return {
    port: readPort(env.STAGE_PORT),
    staticDir: readDirectory('STAGE_STATIC_DIR', env.STAGE_STATIC_DIR),
    dataDir: readDirectory('STAGE_DATA_DIR', env.STAGE_DATA_DIR),
    accessToken: readAccessToken(env.STAGE_ACCESS_TOKEN),
  };
}

function readPort(text) {
  if (text === undefined) throw new SettingsError('STAGE_PORT is not set');
  const port = /^[0-9]{1,5}$/.test(text) ? Number(text) : NaN;
  if (!(port <= 65535)) throw new SettingsError(`STAGE_PORT is not a port number: ${text}`);
  return port;
}

function readDirectory(name, value) {
  if (!value) throw new SettingsError(`${name} is not set`);
  return path.resolve(value);
}

// Absent when started by hand. A value that is there but not a secret of the shell's form
// (empty, short) would guard nothing, so the start is refused rather than served open; the
// message never repeats the value.
function readAccessToken(value) {
  if (value === undefined) return undefined;
  if (!ACCESS_TOKEN.test(value)) throw new SettingsError('STAGE_ACCESS_TOKEN is not 64 lowercase hexadecimal digits');
  return value;
}
