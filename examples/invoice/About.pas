unit About;

interface

uses
  Windows, SysUtils, Classes, Controls, Forms, StdCtrls, ExtCtrls;

type
  TAboutBox = class(TForm)
    Logo: TImage;
    ProductLabel: TLabel;
    VersionLabel: TLabel;
    CopyrightLabel: TLabel;
    WebLabel: TLabel;
    LicenseMemo: TMemo;
    OkButton: TButton;
    procedure FormCreate(Sender: TObject);
  end;

procedure ShowAbout;

implementation

uses
  AppStrings;

{$R *.dfm}

procedure ShowAbout;
begin
  with TAboutBox.Create(Application) do
  try
    ShowModal;
  finally
    Free;
  end;
end;

procedure TAboutBox.FormCreate(Sender: TObject);
begin
  VersionLabel.Caption := Format(SVersion, [AppVersion]);
  CopyrightLabel.Caption := SCopyright;
end;

end.
