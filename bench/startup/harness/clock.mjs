// CLOCK_MONOTONIC in nanoseconds: the same clock in every Node.js process of the machine, so a
// time stamped by a service compares with one taken here.
export const now = () => process.hrtime.bigint();

export const millisecondsBetween = (start, end) => Number(end - start) / 1e6;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves with the promise's value, or rejects with `what` once ms have passed.
export function within(ms, what, promise) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not happen within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Polls `check` until it returns a value other than undefined, for at most ms.
export async function poll(ms, what, check, interval = 50) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value !== undefined) return value;
    if (Date.now() >= deadline) throw new Error(`${what} did not happen within ${ms / 1000} s`);
    await sleep(interval);
  }
}
