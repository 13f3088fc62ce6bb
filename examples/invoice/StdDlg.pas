unit StdDlg;

{ Base of the program's dialogs: a bevel and the OK, Cancel and Help
  buttons. Derived dialogs check their fields in CanAccept. }

interface

uses
  Windows, SysUtils, Classes, Controls, Forms, Dialogs, Menus, StdCtrls, ExtCtrls;

type
  TStandardDialog = class(TForm)
    Bevel: TBevel;
    OkButton: TButton;
    CancelButton: TButton;
    HelpButton: TButton;
    procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
    procedure HelpButtonClick(Sender: TObject);
  protected
    function CanAccept: Boolean; virtual;
    procedure Refuse(Control: TWinControl; const Msg: string);
  end;

implementation

uses
  AppStrings;

{$R *.dfm}

function TStandardDialog.CanAccept: Boolean;
begin
  Result := True;
end;

procedure TStandardDialog.Refuse(Control: TWinControl; const Msg: string);
begin
  MessageDlg(Msg, mtWarning, [mbOK], 0);
  if Control.CanFocus then
    Control.SetFocus;
  Abort;
end;

procedure TStandardDialog.FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  if ModalResult = mrOk then
    CanClose := CanAccept;
end;

procedure TStandardDialog.HelpButtonClick(Sender: TObject);
begin
  if HelpContext <> 0 then
    Application.HelpContext(HelpContext)
  else
    ShowMessage(Format(SNoHelp, [StripHotkey(Caption)]));
end;

end.
