# Type stubs of mirel5.dask.
from os import PathLike
from typing import Any, Iterable, Mapping

import pandas as pd

def summary(paths: Iterable[str | PathLike[str]], client: Any = ..., partition_size: int = ...,
            occlusions: str | PathLike[str] | Mapping[str, tuple[float, float]] | None = ..., *,
            by_phase: bool = ..., analyses: str | Iterable[str] | None = ...,
            **settings: bool | int | float | str) -> pd.DataFrame: ...
