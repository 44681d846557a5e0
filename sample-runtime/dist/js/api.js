// Calls to the caption service's HTTP interface. A refusal carries the service's own message.
export async function callApi(method, path, body) {
  let response;
  try {
    response = await fetch(path, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
  } catch {
    throw new Error('The caption service cannot be reached.');
  }
  if (!response.ok) throw Object.assign(new Error(await errorMessage(response)), { status: response.status });
  return response.status === 204 ? null : response.json();
}

async function errorMessage(response) {
  try {
    const { error } = await response.json();
    if (typeof error === 'string') return error;
  } catch {
    // Not one of the service's own answers: fall through to the status.
  }
  return `The caption service answered ${response.status}.`;
}
