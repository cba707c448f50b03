"""rcplan.Study: a study store's tasks as rcplan study export gives them, read
without touching the file."""

import json
import os
import sqlite3

import pytest

import rcplan
from conftest import run_cli


@pytest.fixture(scope="module")
def store(tmp_path_factory):
    folder = tmp_path_factory.mktemp("study")
    path = folder / "s.sqlite"
    run_cli("study", "run", "--store", path, "--random-network", "4:1,5:2", "--method", "ga,tabu",
            "--iterations", 5, "--repetitions", 2, "--population", 10, "--jobs", 2)
    return path


def files_of(path):
    return {p.name: (p.stat().st_mtime_ns, p.read_bytes()) for p in path.parent.iterdir() if p.is_file()}


def test_tasks_are_those_rcplan_study_export_gives(store):
    before = files_of(store)
    study = rcplan.Study(store)
    assert files_of(store) == before  # nothing written, no journal left beside it
    want = json.loads(run_cli("study", "export", store).stdout)
    assert study.tasks == want
    assert len(study) == len(want) == 8
    assert {task["method"] for task in study.tasks} == {"ga", "tabu"}
    (info,) = study.studies
    assert info["name"] and info["command_line"]
    # The rows are the caller's own.
    study.tasks[0]["best_cost"] = -1
    assert study.tasks[0]["best_cost"] == want[0]["best_cost"]


def test_curves_end_at_the_best_cost(store):
    study = rcplan.Study(store)
    for index, task in enumerate(study.tasks):
        curve = study.curve(index)
        assert set(curve) == {"step", "minimum", "average", "maximum", "evaluations", "seconds"}
        assert len(curve["minimum"]) == len(curve["step"]) > 0
        assert curve["minimum"].min() == task["best_cost"]
    with pytest.raises(IndexError):
        study.curve(len(study))


def test_dataframe_when_pandas_is_there(store):
    study = rcplan.Study(store)
    try:
        import pandas  # noqa: F401
    except ImportError:
        with pytest.raises(ImportError, match="needs pandas"):
            study.dataframe()
    else:
        frame = study.dataframe()
        assert list(frame["best_cost"]) == [task["best_cost"] for task in study.tasks]


def test_files_that_are_no_store_are_refused(tmp_path):
    with pytest.raises(FileNotFoundError, match="does not exist"):
        rcplan.Study(tmp_path / "missing.sqlite")
    with pytest.raises(IsADirectoryError, match="is not a regular file"):
        rcplan.Study(tmp_path)
    text = tmp_path / "text.sqlite"
    text.write_text("no database\n")
    with pytest.raises(ValueError) as raised:
        rcplan.Study(text)
    assert str(text) in str(raised.value)
    other = tmp_path / "other.sqlite"
    with sqlite3.connect(other) as connection:
        connection.execute("CREATE TABLE meta (key TEXT, value TEXT)")
    with pytest.raises(ValueError, match="not a study store") as raised:
        rcplan.Study(other)
    assert str(other) in str(raised.value) and "rcplan-python" not in str(raised.value)
    cli = run_cli("study", "export", other, check=False).stderr
    assert "not a study store" in cli
    if os.geteuid() != 0:
        unreadable = tmp_path / "unreadable.sqlite"
        unreadable.write_bytes(b"")
        unreadable.chmod(0)
        with pytest.raises(OSError):
            rcplan.Study(unreadable)


def test_a_store_a_study_is_writing_is_read_without_touching_it(store, tmp_path):
    path = tmp_path / "live.sqlite"
    path.write_bytes(store.read_bytes())
    writer = sqlite3.connect(path)
    try:
        writer.execute("PRAGMA journal_mode=WAL")
        writer.execute("PRAGMA wal_autocheckpoint=0")
        writer.execute("INSERT INTO studies (name, plan_text, command_line, program_version, machine, started)"
                       " VALUES ('second', '', 'rcplan study run', '0', 'here', '2027-01-01T00:00:00')")
        writer.commit()
        main = (path.stat().st_mtime_ns, path.read_bytes())
        log = path.with_name(path.name + "-wal").read_bytes()
        study = rcplan.Study(path)
        assert [info["name"] for info in study.studies][-1] == "second"  # the log's tasks are read too
        assert len(study) == 8
        assert (path.stat().st_mtime_ns, path.read_bytes()) == main
        assert path.with_name(path.name + "-wal").read_bytes() == log
        assert not any(p.name.startswith("rcplan-python") for p in tmp_path.iterdir())
    finally:
        writer.close()
