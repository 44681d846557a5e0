// Small helpers for the processes the tests start.
import { execFile, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { promisify } from 'node:util';

const execFileAsync = promisify(execFile);

// A zombie is not running: a service whose shell was killed may wait to be reaped by an
// init that never does.
export function isRunning(pid) {
  try {
    const state = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '')[0];
    return state !== 'Z' && state !== 'X';
  } catch {
    return false;
  }
}

// Whether the program has begun its main function: among its first steps it ignores SIGPIPE
// (signal 13 in SigIgn of /proc/PID/status), which neither its launcher nor the libraries'
// initialisers do.
export function hasEnteredMain(pid) {
  try {
    const ignored = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^SigIgn:\s*([0-9a-f]+)/m)[1];
    return (BigInt(`0x${ignored}`) & (1n << 12n)) !== 0n;
  } catch {
    return false;
  }
}

// Started so that the kernel kills it should the test process die without cleaning up
// (a ctest timeout, say): nothing the tests start may outlive them.
export function spawnTied(command, args, options) {
  return spawn('setpriv', ['--pdeathsig', 'KILL', '--', command, ...args], options);
}

export function killQuietly(pid, signal = 'SIGKILL') {
  try {
    process.kill(pid, signal);
  } catch {
    // already gone
  }
}

export async function output(command, args, env) {
  const { stdout } = await execFileAsync(command, args, { env, timeout: 30_000 });
  return stdout;
}

export function exitOf(child) {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve({ code: child.exitCode, signal: child.signalCode });
  }
  return new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
}

// Asks a process to end, and makes sure it does.
export async function stopProcess(child) {
  const exited = exitOf(child);
  killQuietly(child.pid, 'SIGTERM');
  const timer = setTimeout(() => killQuietly(child.pid, 'SIGKILL'), 5_000);
  await exited;
  clearTimeout(timer);
}
