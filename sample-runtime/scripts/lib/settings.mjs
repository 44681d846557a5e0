// The three settings the desktop shell passes in the environment. The service reads nothing
// else from it: the shell clears the environment before the launch.
import path from 'node:path';

export class SettingsError extends Error {}

export function readSettings(env) {
  return {
    port: readPort(env.STAGE_PORT),
    staticDir: readDirectory('STAGE_STATIC_DIR', env.STAGE_STATIC_DIR),
    dataDir: readDirectory('STAGE_DATA_DIR', env.STAGE_DATA_DIR),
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
