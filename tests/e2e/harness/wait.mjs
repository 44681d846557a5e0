// Conditions are polled with a generous deadline, never slept on: on a busy two-core machine
// anything may take long, and the deadline costs time only when a test fails anyway.
import { setTimeout as sleep } from 'node:timers/promises';

export const DEADLINE_MS = 45_000;

export async function waitFor(description, probe, { timeout = DEADLINE_MS, interval = 100 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() >= end) throw new Error(`timed out after ${timeout} ms waiting for ${description}`);
    await sleep(interval);
  }
}
