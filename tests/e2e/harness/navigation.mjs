// Checks shared by the tests of where windows may go. A refused navigation leaves no trace,
// so refusal is shown by what does not happen: once later navigations of the same web view
// have been decided, the old document still answers, the target never said hello, and
// nothing reached any server but the service at its own address.
import assert from 'node:assert/strict';

export async function assertStaysOn(pages, { frame, top, target, tag }) {
  await pages.followLink(frame, target);
  await pages.settle(top);
  assert.equal(await pages.evaluate(frame, 'return location.href;'), frame.href, 'the document stays where it was');
  assert.deepEqual(pages.helloes(tag), [], 'the target never loads');
}

export async function assertLoads(pages, { frame, target, tag, href }) {
  await pages.followLink(frame, target);
  const arrived = await pages.hello(tag);
  assert.equal(arrived.href, href);
  assert.equal(arrived.inFrame, frame.inFrame);
  return arrived;
}

// outside: the second server, which nothing may ever reach.
export function assertNothingReachedOutside({ install, service, outside }) {
  assert.deepEqual(outside.seen, [], 'the second server got nothing');
  const foreign = install.requests().filter((request) => request.host !== `127.0.0.1:${service.port}`);
  assert.deepEqual(foreign, [], 'the service was reached at its own address only');
}
